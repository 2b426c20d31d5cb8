' Scripting.FileSystemObject: paths, text streams, file and folder objects, copy, move, delete.
Set fso = CreateObject("Scripting.FileSystemObject")
root = fso.BuildPath(fso.GetSpecialFolder(2).Path, fso.GetTempName())
Set top = fso.CreateFolder(root)
ok fso.FolderExists(root) And top.Path = root, "CreateFolder"
ok fso.BuildPath("a\", "b") = "a\b" And fso.BuildPath("a", "b") = "a/b", "BuildPath"
ok fso.GetBaseName("/x/report.tar.gz") = "report.tar" And fso.GetExtensionName("c:\x\y.TXT") = "TXT", "name parts"
ok fso.GetFileName("/x/y/") = "y" And fso.GetParentFolderName("/x/y/z.txt") = "/x/y", "file and parent names"
ok fso.GetAbsolutePathName(root & "/sub/../x.txt") = root & "/x.txt", "GetAbsolutePathName resolves .."

p = root & "\a.txt"
Set ts = fso.CreateTextFile(p, False)
ts.WriteLine "first"
ts.Write "sec"
ts.WriteLine "ond é"
ts.WriteBlankLines 1
ts.Write "last"
ok ts.Line = 4 And ts.Column = 5, "Line and Column follow what was written"
ts.Close
ok fso.FileExists(p) And Not fso.FolderExists(p), "the file exists after Close"
ok fso.GetFile(p).Size = 21, "UTF-8 text with LF line ends"
Set ts = fso.OpenTextFile(p)
ok ts.ReadLine = "first" And ts.Line = 2, "ReadLine"
ok ts.Read(3) = "sec" And ts.Column = 4, "Read counts characters"
ok ts.ReadLine = "ond é", "ReadLine after Read"
ts.SkipLine
ok Not ts.AtEndOfStream And ts.ReadAll = "last" And ts.AtEndOfStream, "SkipLine, ReadAll, AtEndOfStream"
On Error Resume Next
x = ts.ReadLine
ok Err.Number = 62, "reading past the end is 62"
Err.Clear
ts.Write "x"
ok Err.Number = 54, "writing to a stream opened for reading is 54"
Err.Clear
ts.Close
Set ts = fso.CreateTextFile(p, False)
ok Err.Number = 58, "CreateTextFile without overwrite refuses an existing file"
Err.Clear
Set ts = fso.OpenTextFile(root & "/none.txt")
ok Err.Number = 53, "opening a missing file is 53"
Err.Clear
Set ts = fso.OpenTextFile(root & "/nofolder/none.txt", 2, True)
ok Err.Number = 76, "writing in a missing folder is 76"
Err.Clear
Set f = fso.GetFile(root & "/none.txt")
ok Err.Number = 53, "GetFile of a missing file is 53"
Err.Clear
Set f = fso.GetFolder(root & "/none")
ok Err.Number = 76, "GetFolder of a missing folder is 76"
Err.Clear
fso.DeleteFile root & "/none*.txt"
ok Err.Number = 53, "deleting what matches nothing is 53"
Err.Clear
fso.CreateFolder root
ok Err.Number = 58, "CreateFolder of an existing folder is 58"
Err.Clear
On Error GoTo 0

Set ts = fso.OpenTextFile(p, 8)
ts.WriteLine
ts.Write "appended"
ts.Close
Set ts = fso.OpenTextFile(p, 1)
all = ts.ReadAll
ts.Close
ok Right(all, 13) = "last" & vbLf & "appended", "ForAppending adds at the end"
Set ts = fso.OpenTextFile(p, 2)
ts.Write "replaced"
ts.Close
ok fso.OpenTextFile(p).ReadAll = "replaced", "ForWriting replaces the text"

u = root & "/u.txt"
Set ts = fso.CreateTextFile(u, True, True)
ts.Write "€uro"
ts.Close
ok fso.GetFile(u).Size = 10, "Unicode writes UTF-16 with a byte-order mark"
ok fso.OpenTextFile(u, 1, False, -1).ReadAll = "€uro" And fso.OpenTextFile(u).ReadAll = "€uro", "and reads it back"

Set f = fso.GetFile(p)
ok f.Name = "a.txt" And f.Path = root & "/a.txt" And f.ParentFolder.Path = root, "File names its path and folder"
ok f = root & "/a.txt", "a File's default value is its path"
ok IsDate(f.DateLastModified) And Year(f.DateLastModified) >= 2024, "DateLastModified"
f.Name = "b.txt"
ok fso.FileExists(root & "/b.txt") And Not fso.FileExists(p) And f.Path = root & "/b.txt", "renaming by Name"
f.Copy root & "/c.txt"
fso.CopyFile root & "/b.txt", root & "/d.log"
Set ts = f.OpenAsTextStream(1)
ok ts.ReadAll = "replaced", "OpenAsTextStream"
ts.Close
fso.CreateFolder root & "/sub"
fso.CopyFile root & "/*.txt", root & "/sub/"
Set folder = fso.GetFolder(root)
ok folder.Files.Count = 4 And folder.SubFolders.Count = 1, "Files and SubFolders"
names = ""
For Each file In folder.Files
  names = names & file.Name & ";"
Next
ok names = "b.txt;c.txt;d.log;u.txt;", "For Each over Files"
ok folder.Files("d.log").Size = 8 And folder.SubFolders("sub").Files.Count = 3, "collections by name"
ok folder.Size = 8 * 3 + 10 + 8 * 2 + 10, "a folder's size counts everything below"

fso.CopyFolder root & "/sub", root & "/copy"
ok fso.FileExists(root & "/copy/b.txt") And fso.GetFolder(root & "/copy").Files.Count = 3, "CopyFolder to a new name"
fso.MoveFile root & "/d.log", root & "/sub/"
ok fso.FileExists(root & "/sub/d.log") And Not fso.FileExists(root & "/d.log"), "MoveFile into a folder"
fso.MoveFolder root & "/copy", root & "/moved"
ok fso.FolderExists(root & "/moved") And Not fso.FolderExists(root & "/copy"), "MoveFolder"
On Error Resume Next
fso.MoveFile root & "/b.txt", root & "/c.txt"
ok Err.Number = 58 And fso.FileExists(root & "/b.txt"), "MoveFile onto an existing file is 58 and moves nothing"
Err.Clear
fso.CopyFile root & "/b.txt", root & "/c.txt", False
ok Err.Number = 58, "CopyFile without overwrite"
Err.Clear
On Error GoTo 0
fso.DeleteFile root & "/*.txt"
ok fso.GetFolder(root).Files.Count = 0, "DeleteFile with a wildcard"
Set made = folder.SubFolders.Add("added")
made.CreateTextFile("inner.txt").Close
ok fso.FileExists(root & "/added/inner.txt"), "SubFolders.Add and Folder.CreateTextFile"
fso.DeleteFolder root & "/sub"
ok Not fso.FolderExists(root & "/sub") And fso.FolderExists(root & "/moved"), "DeleteFolder deletes the tree"
fso.DeleteFolder root
ok Not fso.FolderExists(root), "nothing is left"
