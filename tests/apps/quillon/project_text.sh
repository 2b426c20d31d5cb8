# Sourced by the runner's shell tests and benchmarks: the text of a small project.

# write_project FILE ACTIONS [MORE]: a project whose Default list holds the actions given as
# their lines, with MORE (variables, property sets) after the list.
write_project() {
  cat > "$1" <<END
project
begin
  target
  begin
    name = Default
    rootaction
    begin
$2
    end
  end
${3:-}
end
END
}

# string_variable NAME: the lines of a project variable of that name holding a string.
string_variable() {
  printf '  variable\n  begin\n    name = %s\n    variablescope = vtProject\n    variabletype = btString\n  end\n' "$1"
}
