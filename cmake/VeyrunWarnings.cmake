# Our own sources compile with the full warning set and treat warnings as errors; JUCE's
# module sources, compiled into the same targets, keep their own flags. A sanitized build
# (cmake/VeyrunSanitizers.cmake) adds its options for our own sources here too.
function(veyrun_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES
        COMPILE_OPTIONS "-Wall;-Wextra;-Werror;${VEYRUN_OWN_SOURCE_OPTIONS}")
endfunction()
