' Arrays: Dim, ReDim [Preserve], Erase, copies, bounds.
Dim a(2)
a(0) = "x" : a(1) = "y" : a(2) = "z"
ok UBound(a) = 2 And LBound(a) = 0, "bounds"
b = a
b(0) = "changed"
ok a(0) = "x", "arrays copy on assignment"
Dim c()
ReDim c(1)
c(0) = 10 : c(1) = 11
ReDim Preserve c(3)
ok c(0) = 10 And c(1) = 11 And IsEmpty(c(3)), "ReDim Preserve keeps values"
ReDim c(2)
ok IsEmpty(c(0)), "ReDim without Preserve clears"
Dim m(1, 2)
m(1, 2) = "corner"
ok m(1, 2) = "corner" And UBound(m, 2) = 2 And UBound(m, 1) = 1, "two dimensions"
On Error Resume Next
x = a(3)
ok Err.Number = 9, "subscript out of range"
Err.Clear
ReDim a(5)
ok Err.Number = 10, "a fixed array refuses ReDim"
Err.Clear
On Error GoTo 0
Erase a
ok IsEmpty(a(0)), "Erase clears a fixed array"
Erase c
On Error Resume Next
n = UBound(c)
ok Err.Number = 9, "an erased dynamic array has no bounds"
On Error GoTo 0
arr = Array(1, "two", 3.5)
ok IsArray(arr) And UBound(arr) = 2 And arr(1) = "two", "Array()"
ok VarType(arr) = 8204, "VarType of an array"
Sub Fill(ByRef target)
  target(0) = "filled"
End Sub
Fill arr
ok arr(0) = "filled", "an array passed ByRef is changed"
Sub FillCopy(ByVal target)
  target(0) = "copy"
End Sub
FillCopy arr
ok arr(0) = "filled", "an array passed ByVal is a copy"
total = 0
For Each v In Array(1, 2, 3)
  total = total + v
Next
ok total = 6, "For Each over an array"
Dim nested
nested = Array(Array(1, 2), Array(3, 4))
ok nested(1)(0) = 3, "arrays of arrays"
