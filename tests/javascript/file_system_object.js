// Scripting.FileSystemObject from JavaScript: streams, enumerating a folder, errors.
var fso = new ActiveXObject("Scripting.FileSystemObject");
var root = fso.BuildPath(fso.GetSpecialFolder(2).Path, fso.GetTempName());
fso.CreateFolder(root);
ok(fso.FolderExists(root), "CreateFolder");
var ts = fso.CreateTextFile(root + "/one.txt");
ts.WriteLine("alpha");
ts.Write("beta");
ts.Close();
ts = fso.OpenTextFile(root + "/one.txt", 1);
ok(ts.ReadLine() == "alpha" && !ts.AtEndOfStream, "ReadLine and AtEndOfStream as properties");
ok(ts.ReadAll() == "beta" && ts.AtEndOfStream, "ReadAll");
ts.Close();
fso.CopyFile(root + "/one.txt", root + "/two.txt");
var file = fso.GetFile(root + "/two.txt");
ok(file.Name == "two.txt" && file.Size == 10 && file.ParentFolder.Path == root, "File members");
var names = [];
for (var e = new Enumerator(fso.GetFolder(root).Files); !e.atEnd(); e.moveNext()) names.push(e.item().Name);
ok(names.join(",") == "one.txt,two.txt", "Enumerator over Files");
ok(fso.GetFolder(root).Files.Item("one.txt").Size == 10, "Files by name");
var missing = null;
try {
  fso.OpenTextFile(root + "/none.txt");
} catch (err) {
  missing = err;
}
ok(missing !== null && (missing.number & 0xFFFF) == 53 && missing.message == "File not found", "a missing file is 53");
var mode = null;
ts = fso.OpenTextFile(root + "/one.txt", 8);
try {
  ts.ReadLine();
} catch (err) {
  mode = err;
}
ts.Close();
ok(mode !== null && (mode.number & 0xFFFF) == 54, "reading a stream opened for appending is 54");
fso.DeleteFolder(root);
ok(!fso.FolderExists(root), "DeleteFolder");
