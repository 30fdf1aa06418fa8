# How the program is installed (`cmake --install`) and packaged (`cpack -G DEB`), laid out as Linux programs are:
#
#   bin/                      every executable of the program folder
#   share/velmora/            every subfolder of the program folder: language files and libraries, songs, chime
#                             recordings, clock skins (read only; the user's database and configuration live in the
#                             user's XDG folders, see ProgramFolder)
#   share/applications/       the desktop entry       share/metainfo/   the AppStream description
#   share/icons/hicolor/      the icon, drawn once as SVG and rendered at the usual sizes by the build
#   share/man/man1/           a manual page for each executable
#
# New executables and data join by themselves: an executable target that puts its file into the program folder is
# installed, and so is every file under a subfolder of it, whichever target made it.
find_program(VELMORA_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VELMORA_GZIP gzip REQUIRED)

set(VELMORA_APP_ID org.velmora.Velmora)
set(VELMORA_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
set(VELMORA_MAN_DIR ${PROJECT_SOURCE_DIR}/resources/man)
set(VELMORA_MAN_DATE "December 2026")
# The program's own page describes it with the help page's English manual.
include(${CMAKE_CURRENT_LIST_DIR}/ManualToRoff.cmake)
set(VELMORA_MANUAL ${PROJECT_SOURCE_DIR}/resources/manual/eng.html)
velmora_manual_to_roff(${VELMORA_MANUAL} VELMORA_MAN_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMORA_MANUAL} ${PROJECT_SOURCE_DIR}/cmake/ManualToRoff.cmake)

# The executable targets whose output lands in the program folder, in every directory of the project.
function(velmora_collect_programs directory out)
  set(programs ${${out}})
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(type STREQUAL "EXECUTABLE" AND output STREQUAL VELMORA_APP_DIR)
      list(APPEND programs ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velmora_collect_programs(${subdirectory} programs)
  endforeach()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

set(VELMORA_PROGRAMS)
velmora_collect_programs(${PROJECT_SOURCE_DIR} VELMORA_PROGRAMS)
install(TARGETS ${VELMORA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Files directly in the program folder are the executables and the user's own (database, configuration): only the
# subfolders are shared data.
string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" app_dir_pattern "${VELMORA_APP_DIR}")
install(DIRECTORY ${VELMORA_APP_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora
    FILES_MATCHING REGEX "^${app_dir_pattern}/[^/]+/")

# Desktop entry, AppStream description and the scalable icon.
install(FILES ${VELMORA_DESKTOP_DIR}/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${VELMORA_DESKTOP_DIR}/${VELMORA_APP_ID}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/desktop/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${VELMORA_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELMORA_DESKTOP_DIR}/${VELMORA_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The D-Bus interface's description, where D-Bus tools look for the interfaces of installed programs.
install(FILES ${PROJECT_SOURCE_DIR}/resources/dbus/org.velmora.Velmora1.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)

# The icon at the sizes desktops ask for.
set(icon_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${VELMORA_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
      COMMAND ${VELMORA_RSVG_CONVERT} --width ${size} --height ${size} --output ${icon}
          ${VELMORA_DESKTOP_DIR}/${VELMORA_APP_ID}.svg
      DEPENDS ${VELMORA_DESKTOP_DIR}/${VELMORA_APP_ID}.svg
      COMMENT "Rendering the ${size} pixel icon")
  list(APPEND icon_files ${icon})
endforeach()
add_custom_target(velmora_icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
    FILES_MATCHING PATTERN "*.png")

# A manual page for each executable: its own where one is written, else a short one that names it a helper.
set(man_files)
foreach(program IN LISTS VELMORA_PROGRAMS)
  get_target_property(name ${program} OUTPUT_NAME)
  if(NOT name)
    set(name ${program})
  endif()
  set(page ${PROJECT_BINARY_DIR}/man/${name}.1)
  if(EXISTS ${VELMORA_MAN_DIR}/${name}.1.in)
    configure_file(${VELMORA_MAN_DIR}/${name}.1.in ${page} @ONLY)
  else()
    set(VELMORA_MAN_NAME ${name})
    string(TOUPPER ${name} VELMORA_MAN_TITLE)
    configure_file(${VELMORA_MAN_DIR}/program.1.in ${page} @ONLY)
  endif()
  add_custom_command(OUTPUT ${page}.gz
      COMMAND ${VELMORA_GZIP} -9 -n -f -k ${page}
      DEPENDS ${page}
      COMMENT "Compressing the manual page of ${name}")
  list(APPEND man_files ${page}.gz)
endforeach()
add_custom_target(velmora_man_pages ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: `cpack -G DEB` in the build folder (tools/make-package.sh builds an optimised one).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers <velmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "alarm clock, desktop notes and memos in the notification area")
set(CPACK_PACKAGE_DESCRIPTION "Velmora is a desktop alarm clock and personal reminder that lives in the\n\
notification area: alarms that play songs, run programs or switch the computer off,\n\
desktop sticky notes, memos, a spoken time chime, a rest reminder, a desktop clock\n\
and the Chinese lunar calendar.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the executables link decide most dependencies (dpkg-shlibdeps). GStreamer and its plugins that decode
# the songs and the chime are loaded at run time (at the first sound), and so is libcurl (at the first HTTP request;
# 7.85 brought the protocol list option the requests are limited with), so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libgstreamer1.0-0, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, xdg-utils")
include(CPack)
