' Run-time errors, On Error Resume Next and Err.
On Error Resume Next
x = 1 / 0
ok Err.Number = 11, "division by zero is 11"
ok Err.Description = "Division by zero", "its text"
ok Err.Source = "VBScript runtime error", "its source"
Err.Clear
ok Err.Number = 0, "Err.Clear"
x = CInt(40000)
ok Err.Number = 6, "overflow is 6"
Err.Clear
x = "abc" - 1
ok Err.Number = 13, "type mismatch is 13"
Err.Clear
Err.Raise 1234, "mine", "custom text"
ok Err.Number = 1234 And Err.Description = "custom text" And Err.Source = "mine", "Err.Raise"
Err.Clear
Err.Raise vbObjectError + 1
ok Err.Number = vbObjectError + 1, "Err.Raise with vbObjectError"
Err.Clear
Err.Raise 9
ok Err.Description = "Subscript out of range", "Err.Raise takes the language's text"
Err.Clear
Set o = CreateObject("No.SuchClass")
ok Err.Number = 429, "CreateObject of an unknown ProgID is refused with 429"
Err.Clear
Set o = CreateObject("VBScript")
ok Err.Number = 429, "a language engine is no object a script can create"
Err.Clear
Set o = GetObject("winmgmts:")
ok Err.Number = 429, "GetObject is refused with 429"
Err.Clear
For Each item In Host
Next
ok Err.Number = 451, "For Each over a host object is 451"
Err.Clear
Function Down(n)
  Down = Down(n + 1)
End Function
r = Down(1)
ok Err.Number = 28, "endless recursion is 28"
Err.Clear
fail "the host says no"
ok Err.Description = "the host says no", "a host error reaches Err"
Err.Clear
x = Null
y = CLng(x)
ok Err.Number = 94, "invalid use of Null"
Err.Clear
UndefinedSub 1
ok Err.Number = 13, "an unknown Sub"
Err.Clear
On Error GoTo 0
ok Err.Number = 0, "On Error GoTo 0 clears Err"
Sub Inner()
  Err.Raise 5
  ok False, "not reached after the error"
End Sub
On Error Resume Next
Inner
ok Err.Number = 5, "an error in a callee ends the callee and goes on in the caller"
On Error GoTo 0
Sub Explicit()
  On Error Resume Next
  ExecuteGlobal "Option Explicit" & vbCrLf & "undeclaredName = 1"
  ok Err.Number = 500, "Option Explicit makes undeclared names error 500"
End Sub
Explicit
