Attribute VB_Name = "modNested"
' VBA, nested blocks — UTF-8 with LF
Option Explicit

#If VBA7 Then
    #If Win64 Then
    Declare PtrSafe Function GetWindowLongPtr Lib "user32" Alias "GetWindowLongPtrA" (ByVal hWnd As LongPtr, ByVal nIndex As Long) As LongPtr
    #Else
    Declare PtrSafe Function GetWindowLongPtr Lib "user32" Alias "GetWindowLongA" (ByVal hWnd As LongPtr, ByVal nIndex As Long) As LongPtr
    #End If
    '!64-bit
    Declare PtrSafe Function SendMessage Lib "user32" Alias "SendMessageA" (ByVal hWnd As LongPtr, ByVal wMsg As Long, ByVal wParam As Long, ByVal lParam As LongPtr) As LongPtr
    '!64-bit
    Declare PtrSafe Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As LongPtr)
    '!64-bit
    Declare PtrSafe Function GetCursorPos Lib "user32" (ByVal lpPoint As Long) As Long
    '!64-bit
    Declare PtrSafe Function GetParent Lib "user32" (ByVal hWnd As LongPtr) As Long
#ElseIf Win32 Then
    Declare Function GetWindowLongPtr Lib "user32" Alias "GetWindowLongA" (ByVal hWnd As Long, ByVal nIndex As Long) As Long
    Declare Function GetParent Lib "user32" (ByVal hWnd As Long) As Long
#End If

#If Not VBA7 Or Win64 = False Then
    Declare Function lstrlen Lib "kernel32" Alias "lstrlenA" (ByVal lpString As String) As Long
#End If

#If VBA7 And Win64 Then
    '!64-bit
    Declare Function GetTickCount64 Lib "kernel32" () As LongLong
    '!Type layout
    Type TRACKMOUSEEVENT
        cbSize As Long
        dwFlags As Long
        hwndTrack As Long
        dwHoverTime As Long
    End Type
    Declare PtrSafe Function TrackMouseEvent Lib "user32" (lpEventTrack As TRACKMOUSEEVENT) As Long
#ElseIf VBA7 = 0 Or (Win64 And Not VBA7) Then
    Type TRACKMOUSEEVENT
        cbSize As Long
        dwFlags As Long
        hwndTrack As Long
        dwHoverTime As Long
    End Type
    Declare Function TrackMouseEvent Lib "user32" (lpEventTrack As TRACKMOUSEEVENT) As Long
#End If
