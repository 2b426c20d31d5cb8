' Sub and Function, ByRef and ByVal, Call, GetRef, recursion.
Function Square(n)
  Square = n * n
End Function
ok Square(4) = 16, "Function"
Sub Bump(count)
  count = count + 1
End Sub
c = 1
Bump c
ok c = 2, "ByRef is the default"
Sub BumpByVal(ByVal count)
  count = count + 1
End Sub
BumpByVal c
ok c = 2, "ByVal"
Bump (c)
ok c = 2, "parentheses pass by value"
Call Bump(c)
ok c = 3, "Call passes by reference"
Function Fact(n)
  If n <= 1 Then
    Fact = 1
  Else
    Fact = n * Fact(n - 1)
  End If
End Function
ok Fact(10) = 3628800, "recursion"
Function Early(x)
  Early = "start"
  If x Then Exit Function
  Early = "end"
End Function
ok Early(True) = "start" And Early(False) = "end", "Exit Function"
Sub Locals()
  Dim inner
  inner = 5
  shared = "set in Sub"
End Sub
shared = "global"
Locals
ok shared = "set in Sub", "an existing global is assigned from a Sub"
Sub MakesLocal()
  onlyLocal = 1
End Sub
MakesLocal
ok IsEmpty(onlyLocal), "an undeclared name in a Sub is local"
Set f = GetRef("Square")
ok f(3) = 9, "GetRef"
Function NoArgs()
  NoArgs = 42
End Function
ok NoArgs = 42 And NoArgs() = 42, "a call without parentheses"
Dim g
g = 0
Sub AddTo(ByRef a, ByVal b)
  a = a + b
End Sub
AddTo g, 5
ok g = 5, "two arguments without parentheses"
