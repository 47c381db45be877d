# The window layer's folders and what each may include and link.
#
# The business core has its own rule (LayerCheck.cmake: no window code at all). Above it the
# window code is layered too, from the drawing engine up to the program:
#
#   folder                      may include and link, beside its own folder
#   platform/gui                runtime common platform/core res ui/draw Qt
#   ui/draw                     runtime common platform/core             (plain C++, no Qt)
#   ui/pictures                 runtime common platform/core ui/draw     (the drawn pictures)
#   commands                    @core                                    (nothing of ui/ or app/)
#   ui/chart/studies            @core ui/draw
#   ui/frame/groups             @core platform/gui                       (the group model, the Layout descriptor)
#   ui/frame/base               @core platform/gui ui/draw ui/pictures ui/controls ui/frame/groups
#                                                                        (the window bases)
#   ui/frame ui/frame/main      @core @base                              (the catalogue, the main frame)
#   ui/controls                 @core @base
#   ui/settings                 @core @base commands
#   ui/html ui/browser          @core @base commands ui/settings ui/html
#   ui/grid                     @core @base commands @forms ui/grid/rowlayout
#   ui/* (any other)            @window                                  (the tool windows)
#   tool windows that show another family's parts: @window and that family, as listed below
#   admin/dialog                @core @base ui/settings
#   admin/diag                  @core @base commands app
#   app                         @window ui/* admin/*
#
#   @core    Business/* config net runtime common platform/core hook res
#   @base    platform/gui ui/draw ui/pictures ui/frame/* ui/controls
#   @forms   ui/settings ui/html ui/browser
#   @window  @core @base commands @forms ui/grid
#
# So the grid may not include a tool window (ui/quote, ui/orders, ...), the commands nothing
# of the windows, and a tool window another family's only where its row says so. "X/*" means
# X and every folder under it. A folder is a file's own folder, so a header and its source
# follow the same row. ui/grid includes ui/grid/rowlayout/KeyedRowData.h, which belongs with
# the grid; the row allows that one back edge until the header moves.
#
# Checked two ways: at configure time each library's direct links (nb_check_window_links),
# and before each library builds the #include lines of its sources (nb_check_window_includes,
# WindowIncludeScan.cmake). A breach names the file and line or the library, what it reached
# and the row that forbids it.

set(NB_LAYER_core "Business/*" config net runtime common platform/core hook res)
set(NB_LAYER_base platform/gui ui/draw ui/pictures "ui/frame/*" ui/controls)
set(NB_LAYER_forms ui/settings ui/html ui/browser)
set(NB_LAYER_window @core @base commands @forms ui/grid)

# Rows: "<folder>=<allowed> ..." (the row "ui/*" is that of any ui/ folder without its own).
set(NB_WINDOW_LAYERS
  "platform/gui=runtime common platform/core res ui/draw Qt"
  "ui/draw=runtime common platform/core"
  "ui/pictures=runtime common platform/core ui/draw"
  "commands=@core"
  "ui/chart/studies=@core ui/draw"
  "ui/frame=@core @base"
  "ui/frame/groups=@core platform/gui"
  "ui/frame/base=@core platform/gui ui/draw ui/pictures ui/controls ui/frame/groups"
  "ui/frame/main=@core @base"
  "ui/controls=@core @base"
  "ui/settings=@core @base commands"
  "ui/html=@core @base commands ui/settings"
  "ui/browser=@core @base commands ui/settings ui/html"
  "ui/grid=@core @base commands @forms ui/grid/rowlayout"
  "ui/*=@window"
  "ui/grid/rowlayout=@window ui/quote"
  "ui/orderentry=@window ui/quote"
  "ui/settingspages=@window ui/quote"
  "ui/settings/quote=@window ui/quote"
  "ui/options=@window ui/quote ui/grid/rowlayout"
  "ui/options/coe=@window ui/options"
  "ui/account=@window ui/options"
  "ui/orders=@window ui/orderentry ui/grid/rowlayout"
  "ui/watchlist=@window ui/account ui/orderentry ui/grid/rowlayout"
  "ui/positions=@window ui/account ui/options ui/orderentry ui/watchlist ui/grid/rowlayout"
  "ui/scanner=@window ui/options ui/watchlist ui/grid/rowlayout"
  "ui/chart=@window ui/chart/studies"
  "admin/dialog=@core @base ui/settings"
  "admin/diag=@core @base commands app"
  "app=@window ui/* admin/*")

# The groups of a row expanded, one level of @name inside another.
function(_nb_layer_expand items out)
  set(result "")
  foreach(item IN LISTS items)
    if(item MATCHES "^@(.+)$")
      foreach(inner IN LISTS NB_LAYER_${CMAKE_MATCH_1})
        if(inner MATCHES "^@(.+)$")
          list(APPEND result ${NB_LAYER_${CMAKE_MATCH_1}})
        else()
          list(APPEND result ${inner})
        endif()
      endforeach()
    else()
      list(APPEND result ${item})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Whether a folder matches an entry ("X" or "X/*").
function(_nb_layer_match folder entry out)
  set(hit FALSE)
  if(entry MATCHES "^(.*)/\\*$")
    set(prefix "${CMAKE_MATCH_1}")
    string(LENGTH "${prefix}/" n)
    string(SUBSTRING "${folder}/" 0 ${n} head)
    if(folder STREQUAL prefix OR head STREQUAL "${prefix}/")
      set(hit TRUE)
    endif()
  elseif(folder STREQUAL entry)
    set(hit TRUE)
  endif()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

# The row of a folder: its own, else the pattern row that covers it; empty when none does.
# Sets <out>_ROW (the row's folder) and <out> (its allowed entries, expanded).
function(nb_window_layer_row folder out)
  set(row "")
  set(allowed "")
  foreach(line IN LISTS NB_WINDOW_LAYERS)
    string(REPLACE "=" ";" parts "${line}")
    list(POP_FRONT parts key)
    string(REPLACE " " ";" parts "${parts}")
    if(key STREQUAL folder)
      set(row "${key}")
      set(allowed "${parts}")
      break()
    endif()
    if(NOT row AND key MATCHES "/\\*$")
      _nb_layer_match("${folder}" "${key}" hit)
      if(hit)
        set(row "${key}")
        set(allowed "${parts}")
      endif()
    endif()
  endforeach()
  _nb_layer_expand("${allowed}" allowed)
  set(${out}_ROW "${row}" PARENT_SCOPE)
  set(${out} "${allowed}" PARENT_SCOPE)
endfunction()

# Whether <folder> may reach <target folder> under the table.
function(nb_window_layer_allows folder target out)
  set(ok FALSE)
  if(target STREQUAL folder)
    set(ok TRUE)
  else()
    nb_window_layer_row("${folder}" allowed)
    foreach(entry IN LISTS allowed)
      _nb_layer_match("${target}" "${entry}" hit)
      if(hit)
        set(ok TRUE)
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# The table file the include scan reads: one "<folder> <allowed>..." line per folder in use.
function(_nb_window_layer_file folders file)
  set(text "")
  foreach(folder IN LISTS folders)
    nb_window_layer_row("${folder}" allowed)
    if(allowed_ROW)
      list(JOIN allowed " " words)
      string(APPEND text "${folder} ${allowed_ROW} ${words}\n")
    endif()
  endforeach()
  file(WRITE "${file}.in" "${text}")
  configure_file("${file}.in" "${file}" COPYONLY)
endfunction()

# The folder of a target, from the project root; empty outside the source tree.
function(_nb_target_folder target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${dir}")
  if(rel MATCHES "^\\.\\.")
    set(rel "")
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# nb_window_layer_targets(<out>): the libraries and programs made in a folder that has a row.
function(nb_window_layer_targets out)
  nb_targets_by_folder(all TYPES "LIBRARY$|EXECUTABLE")
  set(found "")
  foreach(pair IN LISTS all)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 target)
    list(GET parts 1 folder)
    nb_window_layer_row("${folder}" allowed)
    if(allowed_ROW)
      list(APPEND found ${target})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# nb_check_window_links(TARGETS <targets>...): each target's direct links (ours by their
# folder, Qt's as "Qt"; other imported ones are not layered) against its folder's row.
function(nb_check_window_links)
  cmake_parse_arguments(A "" "" "TARGETS" ${ARGN})
  set(found "")
  foreach(lib IN LISTS A_TARGETS)
    _nb_target_folder(${lib} folder)
    nb_window_layer_row("${folder}" allowed)
    set(deps "")
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(more ${lib} ${prop})
      if(more)
        list(APPEND deps ${more})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES deps)
    foreach(dep IN LISTS deps)
      if(dep MATCHES "^\\$<" OR NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(imported ${dep} IMPORTED)
      if(imported)
        if(NOT dep MATCHES "^Qt6?::")
          continue()
        endif()
        set(depFolder Qt)
      else()
        _nb_target_folder(${dep} depFolder)
      endif()
      nb_window_layer_allows("${folder}" "${depFolder}" ok)
      if(NOT ok)
        list(JOIN allowed " " words)
        list(APPEND found "${lib} (${folder}/) links ${dep} (${depFolder}/): row ${allowed_ROW} allows ${words}")
      endif()
    endforeach()
  endforeach()
  if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "A window target links against the layer table (cmake/WindowLayers.cmake):\n  ${text}")
  endif()
endfunction()

# nb_check_window_includes(TARGETS <targets>...): before each target builds, the #include
# lines of its sources and headers are held against the rows of their folders. The scan
# reruns only when one of them, or the table, changes.
function(nb_check_window_includes)
  cmake_parse_arguments(A "" "" "TARGETS" ${ARGN})
  set(table "${CMAKE_BINARY_DIR}/layer_includes/window_layers.txt")
  set(folders "")
  foreach(lib IN LISTS A_TARGETS)
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(sources ${lib} SOURCES)
    set(files "")
    foreach(src IN LISTS sources)
      if(NOT IS_ABSOLUTE "${src}")
        set(src "${dir}/${src}")
      endif()
      # Generated sources (in the build tree) are the generators' business.
      string(FIND "${src}" "${CMAKE_BINARY_DIR}/" in_build)
      if(src MATCHES "\\.(h|hpp|cpp|cc)$" AND EXISTS "${src}" AND NOT in_build EQUAL 0)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${src}")
        if(NOT rel MATCHES "^\\.\\.")
          list(APPEND files "${src}")
          get_filename_component(folder "${rel}" DIRECTORY)
          list(APPEND folders "${folder}")
        endif()
      endif()
    endforeach()
    set(list_file "${CMAKE_BINARY_DIR}/layer_includes/${lib}.window.files")
    string(REPLACE ";" "\n" file_text "${files}")
    file(WRITE "${list_file}.in" "${file_text}\n")
    configure_file("${list_file}.in" "${list_file}" COPYONLY)
    set(stamp "${CMAKE_BINARY_DIR}/layer_includes/${lib}.window.stamp")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND ${CMAKE_COMMAND} "-DLIST=${list_file}" "-DTABLE=${table}" "-DROOT=${PROJECT_SOURCE_DIR}"
              "-DSTAMP=${stamp}" -P "${PROJECT_SOURCE_DIR}/cmake/WindowIncludeScan.cmake"
      DEPENDS ${files} "${list_file}" "${table}" "${PROJECT_SOURCE_DIR}/cmake/WindowIncludeScan.cmake"
      COMMENT "Window layer check of the includes of ${lib}" VERBATIM)
    add_custom_target(${lib}_window_includes DEPENDS "${stamp}")
    add_dependencies(${lib} ${lib}_window_includes)
  endforeach()
  list(REMOVE_DUPLICATES folders)
  _nb_window_layer_file("${folders}" "${table}")
endfunction()
