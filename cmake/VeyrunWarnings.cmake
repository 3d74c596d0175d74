# Our own sources compile with the full warning set and treat warnings as errors; JUCE's
# module sources, compiled into the same targets, keep their own flags.
function(veyrun_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-Werror")
endfunction()
