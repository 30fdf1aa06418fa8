# A folder's rules library (velmora_<folder>) holds no windows, so that its logic is tested without one: nothing it
# links, directly or through the libraries those link, is a window library (velmora_*_ui, velmora_platform_gui) or Qt
# Widgets. The core platform library, which the system and window services are built on, links neither those
# services nor Qt GUI. tools/check-includes.sh holds the same layers for the includes.
#
# Checked when the configure step ends, once every folder has made its targets.

# Sets out to the chain "library -> ... -> target" to the first target that library must not reach, or to nothing.
function(velmora_forbidden_link library out)
  set(forbidden "_ui$" "^velmora_platform_gui$" "^Qt6?::Widgets$")
  if(library STREQUAL "velmora_platform")
    list(APPEND forbidden "^velmora_platform_system$" "^Qt6?::Gui$")
  endif()

  # Breadth first through the link interface; parents[i] is the target that brought in seen[i].
  set(queue ${library})
  set(seen ${library})
  set(parents "")
  while(queue)
    list(POP_FRONT queue current)
    set(links "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items ${current} ${property})
      if(items)
        list(APPEND links ${items})
      endif()
    endforeach()
    foreach(item IN LISTS links)
      # Links made from another folder carry markers (::@(directory) ... ::@); a private link of a static library
      # shows in its interface as $<LINK_ONLY:...>, and a conditional one as $<condition:...>.
      if(item MATCHES "^::@")
        continue()
      endif()
      while(item MATCHES "^\\$<[A-Za-z_]+:(.*)>$" OR item MATCHES "^\\$<\\$<[^>]*>:(.*)>$")
        set(item "${CMAKE_MATCH_1}")
      endwhile()
      if(item STREQUAL "" OR item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      list(APPEND parents ${current})
      foreach(pattern IN LISTS forbidden)
        if(item MATCHES "${pattern}")
          set(chain ${item})
          set(link ${item})
          while(NOT link STREQUAL library)
            list(FIND seen ${link} position)
            math(EXPR position "${position} - 1")
            list(GET parents ${position} link)
            list(PREPEND chain ${link})
          endwhile()
          list(JOIN chain " -> " chain)
          set(${out} "${chain}" PARENT_SCOPE)
          return()
        endif()
      endforeach()
      if(TARGET ${item})
        list(APPEND queue ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Fails the configure step with every rules library that reaches a window library or Qt Widgets.
function(velmora_check_rules_links)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
  set(problems "")
  foreach(folder IN LISTS folders)
    # app is the composition root: it builds the windows and has no rules library.
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} OR folder STREQUAL "app" OR NOT TARGET velmora_${folder})
      continue()
    endif()
    velmora_forbidden_link(velmora_${folder} chain)
    if(chain)
      string(APPEND problems "\n  ${chain}")
    endif()
  endforeach()
  if(problems)
    message(FATAL_ERROR "A rules library links a window library or Qt Widgets (velmora_platform: the system "
      "services or Qt GUI either); each chain ends at what it must not reach:${problems}")
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL velmora_check_rules_links)
