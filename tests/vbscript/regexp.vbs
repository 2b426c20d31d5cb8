' RegExp and its matches.
Set re = New RegExp
re.Pattern = "(\w+)@(\w+)\.com"
ok re.Test("mail bob@example.com now"), "Test"
ok re.Replace("bob@example.com", "$2 at $1") = "example at bob", "Replace with $1 and $2"
re.Global = True
Set matches = re.Execute("a@b.com c@d.com")
ok matches.Count = 2, "Execute with Global"
ok matches(1).Value = "c@d.com" And matches(1).FirstIndex = 8, "Match Value and FirstIndex"
ok matches(0).SubMatches(0) = "a", "SubMatches"
n = 0
For Each m In matches
  n = n + m.Length
Next
ok n = 14, "For Each over matches"
re.Pattern = "abc"
re.IgnoreCase = True
ok re.Test("xABCx"), "IgnoreCase"
re.Global = False
ok re.Replace("abc abc", "x") = "x abc", "Replace without Global"
Set re2 = New RegExp
re2.Pattern = "é(.)"
Set m2 = re2.Execute("aaé€")
ok m2(0).FirstIndex = 2 And m2(0).SubMatches(0) = "€", "positions count UTF-16 units"
' VBScript's classes are ASCII ranges: \w is [A-Za-z0-9_], so "é" is no word character and
' "caf" is a whole word in "café".
re2.Pattern = "\w+"
re2.Global = True
Set m3 = re2.Execute("josé")
ok m3.Count = 1 And m3(0).Value = "jos", "\w is ASCII"
re2.Pattern = "\bcaf\b"
ok re2.Test("café"), "\b is ASCII"
re2.Global = False
On Error Resume Next
re2.Pattern = "(unclosed"
re2.Test "x"
ok Err.Number = 5017, "a bad pattern"
