Attribute VB_Name = "modLegacy"
' Ein altes Modul für VB6, ohne PtrSafe: à réparer
Option Explicit

Private Type POINTAPI
    x As Long
    y As Long
End Type

#If VBA7 Then
Private Declare PtrSafe Function GetTickCount Lib "kernel32" () As Long
#Else
Private Declare Function GetTickCount Lib "kernel32" () As Long
#End If
' finds a top window
#If VBA7 Then
Private Declare PtrSafe Function FindWin Lib "user32" Alias "FindWindowA" (ByVal lpClassName As String, ByVal lpWindowName As String) As LongPtr
#Else
Private Declare Function FindWin Lib "user32" Alias "FindWindowA" (ByVal lpClassName As String, ByVal lpWindowName As String) As Long
#End If
#If VBA7 Then
Declare PtrSafe Function GetCursorPos Lib "user32" (ByRef lpPoint As POINTAPI) As Long
#Else
Declare Function GetCursorPos Lib "user32" (ByRef lpPoint As POINTAPI) As Long
#End If
  #If VBA7 Then
  Public Declare PtrSafe Function MessageBox Lib "user32" Alias "MessageBoxA" (ByVal hWnd As LongPtr, ByVal lpText As String, ByVal lpCaption As String, ByVal wType As Long) As Long
  #Else
  Public Declare Function MessageBox Lib "user32" Alias "MessageBoxA" (ByVal hWnd As Long, ByVal lpText As String, ByVal lpCaption As String, ByVal wType As Long) As Long
  #End If
Type RECT
	left As Long
	top As Long
	right As Long
	bottom As Long
End Type
#If VBA7 Then
Declare PtrSafe Function GetWindowRect Lib "user32" (ByVal hWnd As LongPtr, ByRef lpRect As RECT) As Long
#Else
Declare Function GetWindowRect Lib "user32" (ByVal hWnd As Long, ByRef lpRect As RECT) As Long
#End If
Declare Function HelperVersion Lib "myhelper.dll" () As Long

Public Function CursorX() As Long
    Dim p As POINTAPI
    GetCursorPos p
    CursorX = p.x
End Function
