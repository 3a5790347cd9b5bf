VERSION 5.00
Object = "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0"; "MSCOMCTL.OCX"
Begin VB.Form frmMain
   Caption         =   "Fenêtre principale"
   ClientHeight    =   3195
   Begin VB.CommandButton cmdEnd
      Caption         =   "End"
      Tag             =   "Declare Function X Lib ""nowhere"" () As Long"
      BeginProperty Font
         Name            =   "Tahoma"
      EndProperty
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Option Explicit

Private Declare Function GetParent Lib "user32" (ByVal hWnd As Long) As Long
'!32-bit stack
Private Declare Function GetWindowTextLength Lib "user32" Alias "GetWindowTextLengthA" () As Long
'!no entry point
Private Declare Function GetWindowLongPtr Lib "user32" Alias "GetWindowLongPtrA" (ByVal hWnd As Long, ByVal nIndex As Long) As Long

Private Sub cmdEnd_Click()
    Unload Me ' ü
End Sub
