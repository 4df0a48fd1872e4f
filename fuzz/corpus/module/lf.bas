Sub A()
If a Then b = 1
Select Case x
Case 1
For i = 1 To 2
Next
End Select
End Sub
