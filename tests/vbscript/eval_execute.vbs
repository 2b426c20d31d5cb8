' Eval, Execute, ExecuteGlobal.
ok Eval("1+2") = 3, "Eval(""1+2"")"
ok Eval("1 = 1") = True, "Eval of a comparison"
x = 10
ok Eval("x * 2") = 20, "Eval sees variables"
Execute "y = x + 1"
ok y = 11, "Execute"
ExecuteGlobal "Function Added(a) : Added = a + 100 : End Function"
ok Added(1) = 101, "ExecuteGlobal defines procedures"
Sub Scope()
  Dim local
  local = 5
  Execute "local = local + 1"
  ok local = 6, "Execute in a procedure sees its variables"
End Sub
Scope
On Error Resume Next
Eval "1 +"
ok Err.Number = 1023 Or Err.Number = 1002, "Eval of a broken expression"
Sub DeclaresByExecute()
  Execute "Dim made : made = 7"
  ok made = 7, "Execute declares a variable of the procedure"
End Sub
DeclaresByExecute
ok IsEmpty(made), "and not a global one"
