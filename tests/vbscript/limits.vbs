' Limits that protect the host: sizes give 7, recursion gives 28.
On Error Resume Next
s = Space(200000000)
ok Err.Number = 7, "a huge string gives 7"
Err.Clear
ReDim big(100000000)
ok Err.Number = 7, "a huge array gives 7"
Err.Clear
s = Space(1048576)
For i = 1 To 10
  s = s & s
  If Err.Number <> 0 Then Exit For
Next
ok Err.Number = 7, "doubling a string stops with 7"
Err.Clear
Sub Forever()
  Forever
End Sub
Forever
ok Err.Number = 28, "endless Sub recursion gives 28"
Err.Clear
again = "Execute again"
Execute again
ok Err.Number = 28, "Execute of itself stops with 28"
Err.Clear
For i = 1 To 20000
  Execute "counter = counter + 1"
Next
ok counter = 20000, "a loop of Execute calls"
