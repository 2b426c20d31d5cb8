// Scripting.Dictionary from JavaScript: creation, order, enumeration, errors.
var d = new ActiveXObject("Scripting.Dictionary");
d.Add("b", 2);
d.Add("a", 1);
d.Add(3, "three");
ok(d.Count == 3, "Add adds");
ok(d.Item("a") == 1 && d("b") == 2 && d.Item(3) == "three", "Item and the default member read by key");
ok(d.Exists("a") && !d.Exists("A") && !d.Exists("3"), "keys compare by kind and case");
ok(new VBArray(d.Keys()).toArray().join(",") == "b,a,3", "Keys through VBArray keep the order");
ok(d.Items().length == 3 && d.Items()[1] == 1, "Items as an array");
var seen = [];
for (var e = new Enumerator(d); !e.atEnd(); e.moveNext()) seen.push(e.item());
ok(seen.join(",") == "b,a,3", "Enumerator walks the keys");
var failed = null;
try {
  d.Add("a", 9);
} catch (err) {
  failed = err;
}
ok(failed !== null && (failed.number & 0xFFFF) == 457, "adding an existing key fails with 457");
ok(failed !== null && failed.message.indexOf("already associated") >= 0, "the failure says why");
d.Remove("a");
ok(d.Count == 2 && !d.Exists("a"), "Remove");
var other = ActiveXObject("Scripting.Dictionary");
ok(other.Count == 0, "ActiveXObject without new also creates");
var refused = null;
try {
  new ActiveXObject("No.SuchClass");
} catch (err) {
  refused = err;
}
ok(refused !== null && (refused.number & 0xFFFF) == 429, "an unknown ProgID fails with 429");
refused = null;
try {
  new ActiveXObject("JavaScript");
} catch (err) {
  refused = err;
}
ok(refused !== null, "a language engine is no object a script can create");
var notList = null;
try {
  new Enumerator(Host);
} catch (err) {
  notList = err;
}
ok(notList !== null, "an object that is no collection cannot be enumerated");
