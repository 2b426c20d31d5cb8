' Scripting.Dictionary: keys in the order added, kinds of keys, compare modes, errors.
Set d = CreateObject("Scripting.Dictionary")
ok TypeName(d) <> "", "CreateObject gives an object"
d.Add "b", 2
d.Add "a", 1
d("c") = 3
ok d.Count = 3, "Add and assignment add keys"
ok Join(d.Keys, ",") = "b,a,c", "Keys keep the order of adding"
ok Join(d.Items, ",") = "2,1,3", "Items keep the order of adding"
ok d("a") = 1 And d.Item("c") = 3, "reading by key, default member and Item"
ok d.Exists("b") And Not d.Exists("B"), "keys compare binary by default"
s = ""
For Each k In d
  s = s & k & "=" & d(k) & ";"
Next
ok s = "b=2;a=1;c=3;", "For Each walks the keys"
x = d("missing")
ok IsEmpty(x) And d.Exists("missing") And d.Count = 4, "reading a missing key adds it empty"
d.Remove "missing"
d.Key("b") = "bb"
ok d("bb") = 2 And Not d.Exists("b") And Join(d.Keys, ",") = "bb,a,c", "Key renames in place"
d.Item("a") = 10
ok d("a") = 10 And d.Count = 3, "Item assignment replaces"
d.Add 1, "one"
d.Add "1", "text one"
ok d(1) = "one" And d("1") = "text one", "a number and its text are two keys"
ok d(CLng(1)) = "one" And d(1.0) = "one", "numbers are keys by value whatever their subtype"
Set d("obj") = d
ok d("obj") Is d, "an object item by Set"
On Error Resume Next
d.Add "a", 5
ok Err.Number = 457, "adding an existing key is 457"
Err.Clear
d.Remove "nope"
ok Err.Number = 32811, "removing a missing key is 32811"
Err.Clear
d.CompareMode = 1
ok Err.Number = 5, "CompareMode cannot change once keys exist"
Err.Clear
d.Key("nope") = "x"
ok Err.Number = 32811, "renaming a missing key is 32811"
Err.Clear
d.Key("a") = "c"
ok Err.Number = 457, "renaming onto an existing key is 457"
On Error GoTo 0
Set d("obj") = Nothing
d.RemoveAll
ok d.Count = 0 And UBound(d.Keys) = -1, "RemoveAll empties it"
d.CompareMode = vbTextCompare
d.Add "Été", 1
ok d.Exists("éTÉ") And d.Exists("ÉTÉ"), "text mode folds the case of any letter"
d("Key") = 1
d("KEY") = 2
ok d.Count = 2 And d("key") = 2, "text mode: one key in any case"
Set e = CreateObject("scripting.dictionary")
ok e.Count = 0 And Not (e Is d), "ProgIDs ignore case and each call makes a new object"
