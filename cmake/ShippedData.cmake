# The shipped databases: WIN32API.MDB and WIN64API.MDB made from the declaration
# sets by the program's own text import, in a folder of their own: the build
# tree's share/zuveru, as installed in the prefix's. A first start copies them
# into the program's directory; they are never made there.
set(ZV_SHIPPED_DIR ${CMAKE_BINARY_DIR}/share/zuveru)
set(ZV_SHIPPED_DATABASES)
foreach(zv_set win32 win64)
    string(TOUPPER ${zv_set}api.mdb zv_database)
    # Remade when the set file changes only: the tool is built first but is no
    # reason to import the set again.
    add_custom_command(
        OUTPUT ${ZV_SHIPPED_DIR}/${zv_database}
        COMMAND zuveru-makedb ${CMAKE_BINARY_DIR}/${zv_set}api.txt ${ZV_SHIPPED_DIR}/${zv_database}
        DEPENDS ${CMAKE_BINARY_DIR}/${zv_set}api.txt
        COMMENT "Making ${zv_database} from ${zv_set}api.txt"
        VERBATIM)
    list(APPEND ZV_SHIPPED_DATABASES ${ZV_SHIPPED_DIR}/${zv_database})
endforeach()
add_custom_target(shipped_databases ALL DEPENDS ${ZV_SHIPPED_DATABASES})
add_dependencies(shipped_databases win32api win64api)

# An install beside the shipped sets. Where the prefix's share/zuveru is the
# installing user's own program directory (a prefix of ~/.local), the databases
# there are that user's: one that exists under any case of the name stays.
install(CODE "set(zv_shipped_dir \"${ZV_SHIPPED_DIR}\")
set(zv_datadir \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
    set(zv_dest "${CMAKE_INSTALL_PREFIX}/${zv_datadir}/zuveru")
    if(IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
        set(zv_user_dir "$ENV{XDG_DATA_HOME}/zuveru")
    else()
        set(zv_user_dir "$ENV{HOME}/.local/share/zuveru")
    endif()
    file(REAL_PATH "${zv_dest}" zv_dest_real)
    file(REAL_PATH "${zv_user_dir}" zv_user_real)
    set(zv_present)
    if("$ENV{DESTDIR}" STREQUAL "" AND zv_dest_real STREQUAL zv_user_real)
        file(GLOB zv_present RELATIVE "${zv_dest}" "${zv_dest}/*")
        list(TRANSFORM zv_present TOUPPER)
    endif()
    foreach(zv_database WIN32API.MDB WIN64API.MDB)
        list(FIND zv_present "${zv_database}" zv_at)
        if(zv_at GREATER -1)
            message(STATUS "Kept: the user's own database named ${zv_database} in ${zv_dest}")
        else()
            file(INSTALL DESTINATION "${zv_dest}" TYPE FILE FILES "${zv_shipped_dir}/${zv_database}")
        endif()
    endforeach()
]])
