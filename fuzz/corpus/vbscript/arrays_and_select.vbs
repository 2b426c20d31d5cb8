Dim a(3)
For i = 0 To 3
  a(i) = i * 2
Next
Select Case a(1)
  Case 2: b = "two"
  Case Else: b = Empty
End Select
