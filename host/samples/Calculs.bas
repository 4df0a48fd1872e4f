Attribute VB_Name = "Calculs"
Option Explicit

' Quelques calculs, écrits sans aucun retrait.
Public Function Factorielle(ByVal n As Long) As Double
Dim i As Long
Factorielle = 1
For i = 2 To n
Factorielle = Factorielle * i
Next i
End Function

Public Function Mention(ByVal note As Double) As String
Select Case note
Case Is >= 16
Mention = "Très bien"
Case Is >= 14
Mention = "Bien"
Case Is >= 10
Mention = "Passable"
Case Else
Mention = "Insuffisant"
End Select
End Function

Public Sub Tableau(valeurs() As Double)
Dim i As Long
For i = LBound(valeurs) To UBound(valeurs)
If valeurs(i) < 0 Then
valeurs(i) = 0
ElseIf valeurs(i) > 100 Then
valeurs(i) = 100
Else
valeurs(i) = Round(valeurs(i), 2)
End If
Next i
End Sub
