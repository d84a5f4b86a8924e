# riridivu - piece-rate and hourly wage program
# riridivu-gendata takes no option it does not know for the name of its database: each of these
# argument lists prints the usage and leaves the folder it ran in empty.
# cmake -DGENDATA=<riridivu-gendata> -DWORK=<scratch folder> -P gendata_usage.cmake

# The arguments of a case are apart by "|".
set(cases "--help" "-h" "--years|2|--help" "--force" "x.db|--years")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" arguments "${case}")
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}")
    execute_process(COMMAND "${GENDATA}" ${arguments}
        WORKING_DIRECTORY "${WORK}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        TIMEOUT 30)
    if(NOT "${out}${err}" MATCHES "usage: riridivu-gendata")
        message(SEND_ERROR "${case}: no usage (status ${status}): ${out}${err}")
    endif()
    file(GLOB written "${WORK}/*")
    if(written)
        message(SEND_ERROR "${case}: wrote ${written}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
