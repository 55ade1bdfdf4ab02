# The browser desk (web/desk): the page as written, and the browser bundle of MQTT.js from the
# npm package pinned by web/package-lock.json, fetched once with "npm ci" into the build folder.
# The whole page is laid out in build/web/desk, the folder a test broker serves (http_dir).
set(DUVCID_WEB_DIR ${CMAKE_BINARY_DIR}/web/desk)
set(web_npm_dir ${CMAKE_BINARY_DIR}/web/npm)
set(web_bundle ${web_npm_dir}/node_modules/mqtt/dist/mqtt.min.js)
find_program(DUVCID_NPM npm)
if(NOT DUVCID_NPM)
    message(FATAL_ERROR "npm is needed for the browser desk's MQTT client (scripts/install-deps)")
endif()
add_custom_command(OUTPUT ${web_bundle}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${web_npm_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/package.json
        ${CMAKE_SOURCE_DIR}/web/package-lock.json ${web_npm_dir}
    COMMAND ${DUVCID_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${web_bundle}
    WORKING_DIRECTORY ${web_npm_dir}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/package.json ${CMAKE_SOURCE_DIR}/web/package-lock.json
    COMMENT "Fetching MQTT.js (npm ci) for the browser desk"
    VERBATIM)
set(web_outputs ${DUVCID_WEB_DIR}/mqtt.min.js)
add_custom_command(OUTPUT ${DUVCID_WEB_DIR}/mqtt.min.js
    COMMAND ${CMAKE_COMMAND} -E copy ${web_bundle} ${DUVCID_WEB_DIR}/mqtt.min.js
    DEPENDS ${web_bundle}
    VERBATIM)
foreach(file index.html desk.js desk.css)
    add_custom_command(OUTPUT ${DUVCID_WEB_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/desk/${file} ${DUVCID_WEB_DIR}/${file}
        DEPENDS ${CMAKE_SOURCE_DIR}/web/desk/${file}
        VERBATIM)
    list(APPEND web_outputs ${DUVCID_WEB_DIR}/${file})
endforeach()
add_custom_target(duvcid_web ALL DEPENDS ${web_outputs})
