Attribute VB_Name = "modLegacy"
' Ein altes Modul für VB6, ohne PtrSafe: à réparer
Option Explicit

Private Type POINTAPI
    x As Long
    y As Long
End Type

Private Declare Function GetTickCount Lib "kernel32" () As Long
Private Declare Function FindWin Lib "user32" Alias "FindWindowA" (ByVal lpClassName As String, _
                                                                  ByVal lpWindowName As String) As Long ' finds a top window
Declare Function GetCursorPos Lib "user32" (lpPoint As POINTAPI) As Long
  Public Declare Function MessageBox Lib "user32" (ByVal hWnd As Long, ByVal lpText As String, ByVal lpCaption As String, ByVal wType As Long) As Long
Declare Function GetWindowRect Lib "user32" (ByVal hWnd As Long, lpRect As RECT) As Long
Declare Function HelperVersion Lib "myhelper.dll" () As Long

Public Function CursorX() As Long
    Dim p As POINTAPI
    GetCursorPos p
    CursorX = p.x
End Function
