var total = 0;
for (var i = 0; i < 10; i++) { total += i * 2; }
var o = { name: "quillon", list: [1, 2, 3], nested: { f: function (x) { return x + 1; } } };
function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }
var s = JSON.stringify(o) + String(fact(6)) + o.list.join(",");
try { throw new Error("planned"); } catch (e) { s += e.message; } finally { total++; }
