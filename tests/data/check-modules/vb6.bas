Attribute VB_Name = "modApi"
' Fenêtres, temps et curseur: the module's own Windows-1252
Option Explicit

Private Type RECT
    Left As Long
    Top As Long
    Right As Long
    Bottom As Long
End Type

'!Type layout
Private Type POINTAPI
    x As Integer
    y As Long
End Type

Private Declare Function apiGetTickCount Lib "kernel32" Alias "GetTickCount" () As Long
Public Declare Function GetWindowRect Lib "user32" (ByVal hWnd As Long, lpRect As RECT) As Long
Declare Function GetCursorPos Lib "USER32.DLL" (lpPoint As Any) As Long
Declare Function GetCursorPosAddress Lib "user32" Alias "GetCursorPos" (ByVal lpPoint As Long) As Long
Declare Function lstrlen Lib "kernel32" Alias "lstrlenA" (ByVal lpString As String) As Long
Declare Function SetWindowPos Lib "user32" (ByVal hWnd As Long, ByVal hWndInsertAfter As Long, _
    ByVal X As Long, ByVal Y As Long, _
    ByVal cx As Long, ByVal cy As Long, ByVal wFlags As Long) As Long
Declare Function CaseDiffers Lib "User32" Alias "GetParent" (ByVal hWnd As Long) As Long
'!no entry point
Declare Function MessageBox Lib "user32" (ByVal hWnd As Long, ByVal lpText As String, ByVal lpCaption As String, ByVal wType As Long) As Long
'!no entry point
Declare Function GetTickCount Lib "user32" () As Long
'!no entry point
Declare Function TickCount Lib "kernel32" Alias "getTickCount" () As Long
'!32-bit stack
Declare Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As Double)
'!32-bit stack
Declare Function GetWindowRectByValue Lib "user32" Alias "GetWindowRect" (ByVal hWnd As Long, ByVal lpRect As RECT) As Long
'!32-bit stack
Declare Function SetWindowPosShort Lib "user32" Alias "SetWindowPos" (ByVal hWnd As Long, _
    ByVal hWndInsertAfter As Long, ByVal X As Long, ByVal Y As Long, ByVal cx As Long, ByVal cy As Long) As Long
'!wide string
Declare Function MessageBoxW Lib "user32" (ByVal hWnd As Long, ByVal lpText As String, ByVal lpCaption As String, ByVal uType As Long) As Long
'!note
Declare Function HelperVersion Lib "myhelper.dll" () As Long
Declare Function HelperName Lib "myhelper.dll" () As Long
Declare Function GetCursorPoint Lib "user32" Alias "GetCursorPos" (lpPoint As POINTAPI) As Long

Public Sub Pause(ByVal ms As Long)
    Dim s As String: s = "Declare Function Nothing Lib ""nowhere"" () As Long"
    Sleep ms ' Declare Sub Sleep Lib "nowhere" ()
End Sub
