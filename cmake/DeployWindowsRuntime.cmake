# Install-time step for a Windows build: copies the DLLs the installed
# programs and plug-ins import, and the DLLs those import in turn, from the
# given folders into the install folder. Imports are read with objdump (so
# it works in a cross build on Linux) and matched without regard to letter
# case, as Windows does; an import found in none of the folders is Windows'
# own and stays out.
#
#   VELMARCH_DEPLOY_OBJDUMP   objdump that reads PE files
#   VELMARCH_DEPLOY_DIR       the install folder
#   VELMARCH_DEPLOY_FILES     the programs and plug-ins, relative to it
#   VELMARCH_DEPLOY_SEARCH    folders holding the DLLs to copy

function(velmarch_dll_imports file out)
  execute_process(COMMAND "${VELMARCH_DEPLOY_OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump cannot read ${file}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "DLL Name: ([^\r\n]+)" "\\1" name "${line}")
    string(STRIP "${name}" name)
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Every DLL in the search folders, by lower-case name.
foreach(dir IN LISTS VELMARCH_DEPLOY_SEARCH)
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" key)
    if(NOT DEFINED available_${key})
      set(available_${key} "${dll}")
    endif()
  endforeach()
endforeach()

set(pending "")
foreach(file IN LISTS VELMARCH_DEPLOY_FILES)
  list(APPEND pending "${VELMARCH_DEPLOY_DIR}/${file}")
endforeach()
while(pending)
  list(POP_FRONT pending file)
  velmarch_dll_imports("${file}" imports)
  foreach(name IN LISTS imports)
    string(TOLOWER "${name}" key)
    if(DEFINED available_${key} AND NOT copied_${key})
      set(copied_${key} TRUE)
      file(INSTALL "${available_${key}}" DESTINATION "${VELMARCH_DEPLOY_DIR}")
      get_filename_component(found_name "${available_${key}}" NAME)
      list(APPEND pending "${VELMARCH_DEPLOY_DIR}/${found_name}")
    endif()
  endforeach()
endwhile()
