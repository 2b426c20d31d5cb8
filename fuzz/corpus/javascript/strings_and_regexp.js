var text = "Hello, World";
var m = /(\w+), (\w+)/.exec(text);
var parts = text.split(",").map(function (p) { return p.trim().toUpperCase(); });
var r = text.replace(/o/g, "0") + parts.length + m[2].substring(1, 3) + escape("a b") + parseInt("42", 10);
switch (parts[0]) { case "HELLO": r += "!"; break; default: r += "?"; }
