cmake_policy(SET CMP0054 NEW)
# The runner starts without the libraries it opens on first use (OpenSSL, libzip, libxslt,
# libcurl): a run that never ciphers, unpacks, transforms nor transfers pays for none of their
# symbols. Nor do the packages beside it bring them in.
# Run with -DPROGRAM=<exe> -DPACKAGES=<lib;lib;...>.
foreach(binary IN LISTS PROGRAM PACKAGES)
  execute_process(COMMAND ldd ${binary} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd ${binary} failed")
  endif()
  foreach(deferred IN ITEMS libcrypto libssl libzip libxslt libcurl)
    string(FIND "${libraries}" "${deferred}" found)
    if(NOT found EQUAL -1)
      message(FATAL_ERROR "${binary} links ${deferred} at start:\n${libraries}")
    endif()
  endforeach()
endforeach()
