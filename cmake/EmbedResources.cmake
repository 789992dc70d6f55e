# zt_embed_png_resources(<target> <id> <file> [<id> <file> ...])
#
# Compiles image files into <target> as embedded "PNG" resources that
# LoadPngResourceImage(id, "PNG") finds. At build time a C++ source with one
# byte array per file and a registration table is generated from the files
# (regenerated whenever one of them changes) and added to the target. A file's
# twice-size twin beside it (<name>@2x.png) is embedded too, as type "PNG@2x"
# under the same id, for screens scaled above 100 %. The
# target must link zt_skin, and should be the program itself: the generated
# table registers from a static initialiser, which a static library would
# drop when nothing refers to it.
#
# This file is also the generator: run with -P and the variables
# ZT_EMBED_OUTPUT, ZT_EMBED_IDS and ZT_EMBED_FILES (lists separated by '|').

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ZT_EMBED_OUTPUT)
  string(REPLACE "|" ";" ids "${ZT_EMBED_IDS}")
  string(REPLACE "|" ";" files "${ZT_EMBED_FILES}")
  set(body "// Generated from the resource files by cmake/EmbedResources.cmake; do not edit.\n")
  string(APPEND body "#include \"skin/EmbeddedResources.h\"\n\nnamespace {\n\n")
  set(table "")
  list(LENGTH ids count)
  math(EXPR last "${count} - 1")
  set(entries "")
  foreach(i RANGE ${last})
    list(GET ids ${i} id)
    list(GET files ${i} file)
    list(APPEND entries "${id}|PNG|${file}")
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(stem "${file}" NAME_WLE)
    get_filename_component(ext "${file}" LAST_EXT)
    if(EXISTS "${dir}/${stem}@2x${ext}")
      list(APPEND entries "${id}|PNG@2x|${dir}/${stem}@2x${ext}")
    endif()
  endforeach()
  list(LENGTH entries count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET entries ${i} entry)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 id)
    list(GET entry 1 type)
    list(GET entry 2 file)
    file(SIZE "${file}" size)
    file(READ "${file}" hex HEX)
    if(size EQUAL 0)
      set(bytes "0x00,")
    else()
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
      string(REGEX REPLACE "((0x..,){20})" "\\1\n" bytes "${bytes}")
    endif()
    string(APPEND body "const uint8_t kResource${i}[] = {\n${bytes}\n};\n\n")
    string(APPEND table "    {${id}, L\"${type}\", kResource${i}, ${size}},\n")
  endforeach()
  string(APPEND body "const EmbeddedResource kResources[] = {\n${table}};\n\n")
  string(APPEND body "[[maybe_unused]] const bool kRegistered =\n")
  string(APPEND body "    RegisterEmbeddedResources(kResources, sizeof kResources / sizeof kResources[0]);\n\n")
  string(APPEND body "}  // namespace\n")
  file(WRITE "${ZT_EMBED_OUTPUT}" "${body}")
  return()
endif()

function(zt_embed_png_resources target)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  set(pairs ${ARGN})
  list(LENGTH pairs n)
  math(EXPR odd "${n} % 2")
  if(n EQUAL 0 OR odd)
    message(FATAL_ERROR "zt_embed_png_resources(${target}): expected id/file pairs")
  endif()
  set(ids "")
  set(files "")
  set(twins "")
  while(pairs)
    list(POP_FRONT pairs id file)
    if(NOT id MATCHES "^[0-9]+$" OR id LESS 1 OR id GREATER 65535)
      message(FATAL_ERROR "zt_embed_png_resources(${target}): bad resource id '${id}'")
    endif()
    if(id IN_LIST ids)
      message(FATAL_ERROR "zt_embed_png_resources(${target}): resource id ${id} given twice")
    endif()
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND ids ${id})
    list(APPEND files ${file})
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(stem "${file}" NAME_WLE)
    get_filename_component(ext "${file}" LAST_EXT)
    if(EXISTS "${dir}/${stem}@2x${ext}")
      list(APPEND twins "${dir}/${stem}@2x${ext}")
    endif()
  endwhile()
  string(REPLACE ";" "|" id_arg "${ids}")
  string(REPLACE ";" "|" file_arg "${files}")
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_png_resources.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DZT_EMBED_OUTPUT=${output} "-DZT_EMBED_IDS=${id_arg}"
            "-DZT_EMBED_FILES=${file_arg}" -P ${script}
    DEPENDS ${files} ${twins} ${script}
    COMMENT "Embedding PNG resources into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
