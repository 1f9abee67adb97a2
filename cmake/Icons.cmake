# The icon, drawn once in app/dblist.svg and rendered with rsvg-convert at
# build time in the sizes each system asks for.
find_program(DBLIST_RSVG_CONVERT rsvg-convert REQUIRED)
set(DBLIST_ICON_DRAWING ${PROJECT_SOURCE_DIR}/app/dblist.svg)
# The window's own 32-pixel picture, which the drawing follows; it stands
# for the 32-pixel icon everywhere.
set(DBLIST_ICON_PICTURE ${PROJECT_SOURCE_DIR}/app/dblist.png)
# The 16-pixel picture, drawn for its size (dblist-16.xpm): the drawing
# scaled down to 16 pixels blurs the letters.
set(DBLIST_ICON_PICTURE_16 ${PROJECT_SOURCE_DIR}/app/dblist-16.png)

# Renders the drawing size pixels square into the PNG file output.
function(dblist_render_icon size output)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${DBLIST_RSVG_CONVERT} --width=${size} --height=${size} --output=${output}
            ${DBLIST_ICON_DRAWING}
    DEPENDS ${DBLIST_ICON_DRAWING} VERBATIM)
endfunction()

# The Windows icon, output, made by the target dblist_windows_icon: every
# size Windows shows at the usual DPI settings, in 32-bit colour, the
# largest one PNG-compressed as Windows takes it.
function(dblist_windows_icon output)
  find_program(DBLIST_ICOTOOL icotool REQUIRED)
  set(folder ${PROJECT_BINARY_DIR}/icons)
  set(images)
  foreach(size 16 20 24 32 40 48 64)
    if(size EQUAL 32)
      list(APPEND images ${DBLIST_ICON_PICTURE})
    elseif(size EQUAL 16)
      list(APPEND images ${DBLIST_ICON_PICTURE_16})
    else()
      dblist_render_icon(${size} ${folder}/dblist-${size}.png)
      list(APPEND images ${folder}/dblist-${size}.png)
    endif()
  endforeach()
  dblist_render_icon(256 ${folder}/dblist-256.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${DBLIST_ICOTOOL} --create --output=${output} --bit-depth=32 ${images}
            --raw=${folder}/dblist-256.png
    DEPENDS ${images} ${folder}/dblist-256.png VERBATIM)
  add_custom_target(dblist_windows_icon DEPENDS ${output})
endfunction()
