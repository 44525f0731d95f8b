# Fails when a source of the listing job or of the text channels includes a
# header of the platform that is not one of its interfaces: those layers
# reach the operating system only through them. Header-only includes never
# show at link time, so the link checks of the layers cannot see them.
#
# Usage: cmake -DROOT=<folder holding job/ and channels/> -P check_layer_includes.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
get_filename_component(ROOT ${ROOT} ABSOLUTE)

# The platform's interfaces.
set(interfaces condition.h console_io.h console_screen.h file_system.h keys.h paper_settings.h workers.h)

set(offences "")
foreach(layer job channels)
  file(GLOB sources ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]platform/")
    foreach(line ${includes})
      string(REGEX REPLACE ".*[<\"]platform/([^\">]*)[\">].*" "\\1" header "${line}")
      if(NOT header IN_LIST interfaces)
        file(RELATIVE_PATH shown ${ROOT} ${source})
        string(APPEND offences "\n  ${shown}: platform/${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences)
  message(FATAL_ERROR "The job and the channels may include only the platform's interfaces "
                      "(${interfaces}); these include more:${offences}")
endif()
