VERSION 5.00
Object = "{0A1B2C3D-0000-4000-8000-000000000001}#1.0#0"; "outils.ocx"
Begin VB.Form Form1 
   Caption         =   "Réglages"
   ClientHeight    =   3195
   BeginProperty Font 
      Name            =   "Sans"
   EndProperty
   Begin VB.CommandButton Command1 
      Caption         =   "Valider"
   End
End
Attribute VB_Name = "Form1"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub Command1_Click()
    If Me.Caption = "" Then
        MsgBox "Vide"
    End If
    With Me
.Caption = "Fait"
    End With
End Sub
