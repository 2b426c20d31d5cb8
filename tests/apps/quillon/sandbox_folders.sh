# Sourced by the runner's shell tests: every folder the runner reads or writes goes under
# $sandbox, so a test neither sees nor changes the settings, data or locks of the machine.
for folder in USER_SETTINGS MACHINE_SETTINGS USER_DATA MACHINE_DATA DOCUMENTS COMMON_DOCUMENTS COMMON_FILES \
              TEMP RUNTIME USER_REGISTRY MACHINE_REGISTRY MACHINE_LOCKS; do
  export QUILLON_${folder}_DIR="$sandbox/$folder"
done
