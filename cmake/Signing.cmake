# Authenticode signing of what Windows users download: Zof.scr, the setup program and the
# uninstaller it writes. Signing happens when a certificate and its key are given; without them
# nothing is signed and the files are as they would be without this module.
set(ZOF_SIGN_CERT "" CACHE FILEPATH
  "PEM certificate (with its chain) that signs Zof.scr and the setup program; empty: no signing")
set(ZOF_SIGN_KEY "" CACHE FILEPATH "The unencrypted private key of ZOF_SIGN_CERT")

set(ZOF_SIGN_COMMAND "")
if(ZOF_SIGN_CERT OR ZOF_SIGN_KEY)
  if(NOT ZOF_SIGN_CERT OR NOT ZOF_SIGN_KEY)
    message(FATAL_ERROR "Signing needs both ZOF_SIGN_CERT and ZOF_SIGN_KEY, not only one of them.")
  endif()
  foreach(file IN ITEMS ${ZOF_SIGN_CERT} ${ZOF_SIGN_KEY})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "The signing file ${file} does not exist.")
    endif()
  endforeach()
  find_program(ZOF_OSSLSIGNCODE osslsigncode)
  if(NOT ZOF_OSSLSIGNCODE)
    # Forgotten, so that the next configure looks again once the package is there.
    unset(ZOF_OSSLSIGNCODE CACHE)
    message(FATAL_ERROR "Signing needs osslsigncode (Debian: osslsigncode).")
  endif()
  set(ZOF_SIGN_COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows/sign-file.sh ${ZOF_OSSLSIGNCODE}
    ${ZOF_SIGN_CERT} ${ZOF_SIGN_KEY})
endif()

# What is signed depends on this file, which changes whenever signing is switched on or off or
# given another certificate, so that the next build signs anew or makes the files unsigned again.
set(ZOF_SIGN_STAMP ${ZOF_GENERATED_DIR}/signing.txt)
file(CONFIGURE OUTPUT ${ZOF_SIGN_STAMP}
  CONTENT "certificate: ${ZOF_SIGN_CERT}\nkey: ${ZOF_SIGN_KEY}\n")
set(ZOF_SIGN_DEPENDS ${ZOF_SIGN_STAMP})
if(ZOF_SIGN_COMMAND)
  list(APPEND ZOF_SIGN_DEPENDS ${ZOF_SIGN_CERT} ${ZOF_SIGN_KEY})
endif()

# zof_sign_program(target): the program is signed once it is linked and stripped.
function(zof_sign_program target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZOF_SIGN_DEPENDS})
  if(ZOF_SIGN_COMMAND)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${ZOF_SIGN_COMMAND} $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
