# Sourced by the copied-program tests: copies the runner ($program) to a sandbox folder of its
# own beside a plug-in that does not load, runs $project there and leaves the exit code in
# $status and the output in out.txt and err.txt, printed for the test's log.
rm -rf "$sandbox" && mkdir -p "$sandbox/bin" || exit 1
. "$(dirname "$0")/sandbox_folders.sh"
cp "$program" "$sandbox/bin/quillon" && cp "$project" "$sandbox/" || exit 1
# A file by the plug-ins' name that is no library.
echo "not a library" > "$sandbox/bin/libKWFile.so"
cd "$sandbox" || exit 1
"$sandbox/bin/quillon" "$(basename "$project")" > out.txt 2> err.txt
status=$?
cat out.txt err.txt
