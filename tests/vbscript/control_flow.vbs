' If, Select Case, the loops and the Exit forms.
If 1 = 1 Then x = "single" Else x = "else"
ok x = "single", "single-line If"
If 1 = 2 Then x = "a" Else x = "b" : y = "c"
ok x = "b" And y = "c", "single-line Else with two statements"
If False Then
  r = 1
ElseIf True Then
  r = 2
Else
  r = 3
End If
ok r = 2, "ElseIf"
If Null Then r = "null" Else r = "not"
ok r = "not", "If Null takes the Else"
Select Case 3
  Case 1, 2
    s = "low"
  Case 3, 4
    s = "mid"
  Case Else
    s = "high"
End Select
ok s = "mid", "Select Case"
Select Case "z"
  Case "a"
    s = "a"
  Case Else
    s = "else"
End Select
ok s = "else", "Case Else"
total = 0
For i = 1 To 10 Step 3
  total = total + i
Next
ok total = 22 And i = 13, "For Step"
total = 0
For i = 10 To 1 Step -2
  total = total + i
Next
ok total = 30, "For with a negative Step"
For i = 1 To 100
  If i = 5 Then Exit For
Next
ok i = 5, "Exit For"
n = 0
Do While n < 5
  n = n + 1
Loop
ok n = 5, "Do While"
n = 0
Do Until n = 3
  n = n + 1
Loop
ok n = 3, "Do Until"
n = 0
Do
  n = n + 1
Loop While n < 4
ok n = 4, "Loop While"
n = 10
Do
  n = n + 1
Loop Until True
ok n = 11, "Loop Until runs once"
n = 0
Do
  n = n + 1
  If n = 7 Then Exit Do
Loop
ok n = 7, "Exit Do"
n = 0
While n < 3
  n = n + 1
Wend
ok n = 3, "While/Wend"
n = 0
Do
  While True
    n = n + 1
    If n > 2 Then Exit Do
  Wend
Loop
ok n = 3, "Exit Do leaves a While inside the Do"
x = 1 : y = 2 : z = x + _
  y
ok z = 3, "continuation and separators"
Rem a comment
ok True, "Rem" ' and a trailing comment
Stop
ok True, "Stop does nothing"
