VERSION 5.00
Object = "{0}#1.0#0"; "a.ocx"
Begin VB.Form F
   BeginProperty Font
   EndProperty
   Begin VB.Label L
   End
End
Attribute VB_Name = "F"
Private Sub Form_Load(): If a Then b
End Sub
