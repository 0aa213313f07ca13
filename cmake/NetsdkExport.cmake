# netsdk_export(<program> [NO_OSD_REFRESH])
# Links the device SDK statically into <program> as a whole and exports the NETSDK_ functions and the cJSON
# functions by name from the executable. NO_OSD_REFRESH leaves the three OSD-refresh operations out of the
# exported set (every program but the batch program).
function(netsdk_export program)
    cmake_parse_arguments(ARG "NO_OSD_REFRESH" "" "" ${ARGN})
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_exports.list)
    if(ARG_NO_OSD_REFRESH)
        set(osd "")
    else()
        set(osd "NETSDK_OsdRefreshStart; NETSDK_OsdRefreshSend; NETSDK_OsdRefreshStop;")
    endif()
    file(WRITE ${list_file} "{\n  extern \"C\" {\n    ${osd}\n")
    foreach(name Init Cleanup Login Logout SetStatusEvent GetParam SetParam ProductTest Snapshot UploadFile
                 CreateRealPlay CreatePlayback DestoryRealPlay DestoryPlayback SetRealStreamStatus StartRealPlay
                 StartPlayback StopRealPlay SetPauseRealPlay SetPlayRealPlay SearchDevice SetDeviceConfig
                 ProductCommand UpgradeFirmware IntercomCalled IntercomSend IntercomHungUp CloseLog OpenLog
                 SetLogFile GetSdkVersion GetBuildVersion GetAudioParam GetVideoParam PTZControl PTZPreset
                 SetAutoReconnect SetReconnect)
        file(APPEND ${list_file} "    NETSDK_${name};\n")
    endforeach()
    file(APPEND ${list_file} "    cJSON_*;\n  };\n};\n")
    # Every layer goes in whole, ahead of everything else, so that each exported operation is there even when the
    # program does not call it. The layers also link plainly (a core library of the program may bring them too);
    # members already taken in whole are not taken again.
    get_property(layers GLOBAL PROPERTY NETSDK_LAYERS)
    set(whole "LINKER:--whole-archive")
    foreach(layer ${layers})
        list(APPEND whole $<TARGET_FILE:${layer}>)
    endforeach()
    list(APPEND whole "LINKER:--no-whole-archive")
    target_link_options(${program} PRIVATE ${whole})
    # cJSON comes from Debian's shared libcjson, which exports its functions by name itself.
    target_link_libraries(${program} PRIVATE netsdk PkgConfig::CJSON)
    target_link_options(${program} PRIVATE "-Wl,--dynamic-list=${list_file}")
endfunction()
