' Classes: fields, methods, Property Get/Let/Set, Initialize, Terminate, With, defaults.
Dim log
log = ""
Class Counter
  Private m_count
  Public Name
  Private Sub Class_Initialize()
    m_count = 0
    log = log & "init;"
  End Sub
  Private Sub Class_Terminate()
    log = log & "term;"
  End Sub
  Public Property Get Count()
    Count = m_count
  End Property
  Public Property Let Count(value)
    If value < 0 Then Err.Raise 5
    m_count = value
  End Property
  Public Sub Add(n)
    m_count = m_count + n
  End Sub
  Public Function Twice()
    Twice = m_count * 2
  End Function
  Public Default Function Describe()
    Describe = Name & "=" & m_count
  End Function
End Class

Set c = New Counter
ok log = "init;", "Class_Initialize runs on New"
c.Count = 5
ok c.Count = 5, "Property Let and Get"
c.Add 3
ok c.Count = 8 And c.Twice() = 16, "methods"
c.Name = "n"
ok c.Describe() = "n=8", "a public field"
ok c = "n=8", "the default member gives the value"
With c
  .Add 1
  ok .Count = 9, "With"
End With
Set d = c
Set c = Nothing
ok InStr(log, "term;") = 0, "another reference keeps the object"
Set d = Nothing
ok log = "init;term;", "Class_Terminate on the last release"
Sub UseTemp()
  Dim t
  Set t = New Counter
End Sub
log = ""
UseTemp
ok log = "init;term;", "a local object ends with its procedure"

Class Holder
  Private m_item
  Public Property Set Item(value)
    Set m_item = value
  End Property
  Public Property Get Item()
    Set Item = m_item
  End Property
End Class
Set h = New Holder
Set h.Item = New Counter
ok TypeName(h.Item) = "Counter", "Property Set and an object Property Get"
ok TypeName(h) = "Holder", "TypeName of an instance"
On Error Resume Next
x = h.Missing
ok Err.Number = 438, "an unknown member gives 438"
Err.Clear
y = c.Count
ok Err.Number = 91 Or Err.Number = 424, "a member of Nothing"
Err.Clear
Set z = 5
ok Err.Number = 424, "Set needs an object"
On Error GoTo 0

Class Node
  Public NextNode
  Public Value
End Class
Set first = New Node
first.Value = 1
Set first.NextNode = New Node
first.NextNode.Value = 2
ok first.NextNode.Value = 2, "member chains"

Class Self
  Public Function Me2()
    Set Me2 = Me
  End Function
End Class
Set s = New Self
ok s.Me2() Is s, "Me"
