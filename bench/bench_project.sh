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

# write_project FILE ACTIONS [VARIABLES]: a project whose Default list holds the actions given
# as their lines, with the variables' lines after the list.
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
