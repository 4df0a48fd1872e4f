Attribute VB_Name = "Outils"
Option Explicit
' Calcul des décalages
Private Type Point
x As Long
    y As Long
End Type

Public Function Somme(ByVal n As Long) As Long
Dim i As Long
  For i = 1 To n
If i Mod 2 = 0 Then
Somme = Somme + i
 ElseIf i = 3 Then
	Somme = Somme - 1
Else
  Debug.Print "impair €"
      End If
    Next i
End Function

Public Sub Choisir(ByVal v As Long)
Attribute Choisir.VB_Description = "Choisit une branche"
Select Case v
Case 1
If v > 0 Then Exit Sub
Case Else
Do While v > 0
v = v - 1   
Loop
End Select
End Sub