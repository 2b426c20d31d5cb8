' Names: what a call of nothing and a second declaration raise.
On Error Resume Next
r = NoSuchFunc()
ok Err.Number = 13, "an unknown name called with empty parentheses is a type mismatch"
Err.Clear
v = 1
r = v()
ok Err.Number = 13, "a plain value called with empty parentheses is a type mismatch"
Err.Clear
ready = IsReadyy()
ok Err.Number = 13, "a misspelt function read for a condition raises"
Err.Clear
ExecuteGlobal "Dim twice" & vbCrLf & "Dim twice"
ok Err.Number = 1041, "Dim of one name twice at the top is Name redefined"
Err.Clear
ExecuteGlobal "Sub Twice(p)" & vbCrLf & "Dim a : Dim a" & vbCrLf & "End Sub"
ok Err.Number = 1041 And Err.Description = "Name redefined", "Dim of one name twice in a procedure"
Err.Clear
ExecuteGlobal "Sub ParamAgain(p)" & vbCrLf & "Dim p" & vbCrLf & "End Sub"
ok Err.Number = 1041, "Dim of a parameter's name"
Err.Clear
On Error GoTo 0
