# Shared by the shell benchmarks that run quillon beside another tool; sourced, not run.

# keep_runner_folders WORK: the runner's settings, logs, locks and scratch folders go below
# WORK/sandbox, never the real home or the machine's own.
keep_runner_folders() {
  for folder in USER_SETTINGS MACHINE_SETTINGS USER_DATA MACHINE_DATA DOCUMENTS COMMON_DOCUMENTS COMMON_FILES \
                TEMP RUNTIME USER_REGISTRY MACHINE_REGISTRY MACHINE_LOCKS MANAGED_RUNTIME; do
    mkdir -p "$1/sandbox/$folder" || return 1
    export "QUILLON_${folder}_DIR=$1/sandbox/$folder"
  done
}

# write_project FILE ACTIONS [MORE], as the runner's tests write their projects.
. "$(dirname "$(readlink -f "$0")")/../tests/apps/quillon/project_text.sh"

# random_steps N FILE: a project of N Set Variable steps, step i setting v<i> to
# "%base%/part<i>.o", each with its own random identifier (the same ones from run to run), as
# projects made by users carry them.
random_steps() {
  awk -v n="$1" 'function hex(k,   s) { s = ""; while (k-- > 0) s = s sprintf("%X", int(rand() * 16)); return s }
  BEGIN {
    srand(n)
    print "project\nbegin\n  projectid = {0C0FFEE0-0000-4000-8000-000000000000}"
    print "  target\n  begin\n    name = Default\n    targetid = {0C0FFEE1-0000-4000-8000-000000000000}"
    print "    rootaction\n    begin"
    for (i = 1; i <= n; i++) {
      print "      action.variable.set\n      begin"
      printf "        id = {%s-%s-4%s-%X%s-%s}\n", hex(8), hex(4), hex(3), 8 + int(rand() * 4), hex(3), hex(12)
      printf "        newvalue = \"%%base%%/part%d.o\"\n        variablename = v%d\n      end\n", i, i
    }
    print "    end\n  end"
    print "  variable\n  begin\n    defaultvalue = build\n    name = base\n    variablescope = vtProject\n    variabletype = btString\n  end"
    for (i = 1; i <= n; i++)
      printf "  variable\n  begin\n    name = v%d\n    variablescope = vtProject\n    variabletype = btString\n  end\n", i
    print "end"
  }' > "$2"
}

# enter_work_folder NAME: a new folder NAME.XXXXXX in QUILLON_BENCH_DIR, or in TMPDIR (or /tmp),
# removed when the script ends, with the runner's folders kept below it; sets work and goes there.
enter_work_folder() {
  work=$(mktemp -d "${QUILLON_BENCH_DIR:-${TMPDIR:-/tmp}}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  keep_runner_folders "$work"
  cd "$work"
}

load() { cut -d' ' -f1 /proc/loadavg; }
