# Included at install time by the install(CODE) of packaging/CMakeLists.txt:
# fills one template with the paths of this installation and installs it.
# A template ending in .desktop.in is a desktop entry; one ending in .N.in a
# manual page of section N, installed compressed.
#
# In: VOREL_VERSION, vorel_template, vorel_destination, vorel_program_prefix
# (of the installed reader and intro), vorel_gamesdir and vorel_sample_dir
# (relative to the prefix unless absolute), vorel_man_dir (with the manual
# pages' shared parts: host-options.roff and window.roff), vorel_work_dir,
# and CMAKE_INSTALL_PREFIX as this installation sets it.

function(vorel_full_path out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

vorel_full_path(gamesdir "${vorel_gamesdir}")
vorel_full_path(sample_dir "${vorel_sample_dir}")
set(sample_issue "${sample_dir}/Vorel.dat")

# One argument of a desktop entry's Exec key: quoted, with the characters
# that need it escaped, then escaped again as a desktop entry string.
function(vorel_exec_argument out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  foreach(c "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" value "${value}")
  endforeach()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# Text for a manual page: roff's escape character and hyphens escaped.
function(vorel_roff out value)
  string(REPLACE "\\" "\\e" value "${value}")
  string(REPLACE "-" "\\-" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

vorel_exec_argument(VOREL_READER_EXEC "${gamesdir}/${vorel_program_prefix}reader")
vorel_exec_argument(VOREL_INTRO_EXEC "${gamesdir}/${vorel_program_prefix}intro")
# The window's class, which SDL takes from the executable's name.
set(VOREL_READER_WM_CLASS "${vorel_program_prefix}reader")
set(VOREL_INTRO_WM_CLASS "${vorel_program_prefix}intro")
vorel_roff(VOREL_SAMPLE_ISSUE_ROFF "${sample_issue}")
file(READ "${vorel_man_dir}/host-options.roff" VOREL_HOST_OPTIONS)
file(READ "${vorel_man_dir}/window.roff" VOREL_WINDOW)

get_filename_component(name "${vorel_template}" NAME)
string(REGEX REPLACE "\\.in$" "" name "${name}")
# A folder of this installation's own: installs into other places (the
# install and package tests) may run at the same time.
string(MD5 installation "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(configured "${vorel_work_dir}/${installation}/${name}")
configure_file("${vorel_template}" "${configured}" @ONLY)
if(name MATCHES "\\.[0-9]$")
  # Manual pages are installed compressed, as Debian keeps them (gzip -n:
  # no name or time in the header, so the result depends on the text only).
  execute_process(COMMAND gzip -9 -n -c "${configured}"
                  OUTPUT_FILE "${configured}.gz" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${configured}: ${status}")
  endif()
  set(configured "${configured}.gz")
endif()
vorel_full_path(destination "${vorel_destination}")
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${configured}")
file(REMOVE_RECURSE "${vorel_work_dir}/${installation}")
