# The fonts of the bundle are not kept in the repository: they come from the
# Debian font packages and are copied into resources/fonts/ when the build is
# configured (configure_file re-copies them when the installed file changes).
#   resources/fonts/Regular.ttf        WenQuanYi Micro Hei (fonts-wqy-microhei)
#   resources/fonts/NotoColorEmoji.ttf  Noto Color Emoji (fonts-noto-color-emoji)
set(ZJ_FONT_REGULAR_SOURCE "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
    CACHE FILEPATH "Font file installed as resources/fonts/Regular.ttf")
set(ZJ_FONT_EMOJI_SOURCE "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
    CACHE FILEPATH "Font file installed as resources/fonts/NotoColorEmoji.ttf")

set(ZJ_RESOURCES_DIR "${PROJECT_SOURCE_DIR}/resources")

function(zj_install_font source target)
  if(EXISTS "${source}")
    configure_file("${source}" "${ZJ_RESOURCES_DIR}/fonts/${target}" COPYONLY)
  else()
    message(WARNING "Font ${source} is missing (run scripts/setup); text will fall back to system fonts")
  endif()
endfunction()

zj_install_font("${ZJ_FONT_REGULAR_SOURCE}" Regular.ttf)
zj_install_font("${ZJ_FONT_EMOJI_SOURCE}" NotoColorEmoji.ttf)
