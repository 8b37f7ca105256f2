# Client code of Wayland protocols, made at build time by wayland-scanner from protocol files:
# those that Debian's wayland-protocols and plasma-wayland-protocols install, or for the tests'
# virtual input devices, their own.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
set(WAYLAND_PROTOCOLS_DIR ${WAYLAND_PROTOCOLS_DIR} CACHE INTERNAL "wayland-protocols' files")
find_package(PlasmaWaylandProtocols REQUIRED)
set(PLASMA_WAYLAND_PROTOCOLS_DIR ${PLASMA_WAYLAND_PROTOCOLS_DIR} CACHE INTERNAL
    "plasma-wayland-protocols' files")
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

# Makes the client header and glue code of the protocol file `xml` into the caller's build
# folder, as NAME-client-protocol.h and NAME-protocol.c, and appends both to the list `sources`.
function(zof_wayland_protocol xml name sources)
  if(NOT EXISTS ${xml})
    message(FATAL_ERROR "The protocol file ${xml} is missing")
  endif()
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${name}-client-protocol.h)
  set(code ${CMAKE_CURRENT_BINARY_DIR}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
                     DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${code} COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
                     DEPENDS ${xml} VERBATIM)
  set(${sources} ${${sources}} ${header} ${code} PARENT_SCOPE)
endfunction()
