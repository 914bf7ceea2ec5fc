# Tab completion of quillory, the window, for bash, zsh and fish, in the folders where those of
# quillory-rename go; it goes with the window.
install(FILES quillory.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quillory
        COMPONENT quillory)
# zsh searches vendor-completions for the system's packages (prefix /usr) and site-functions for
# local installs; fish searches /usr/local/share only when XDG_DATA_DIRS names it, but always its
# configuration folder /etc/fish/completions. Which applies is known only at install time.
install(CODE "
    if(CMAKE_INSTALL_PREFIX MATCHES \"(^|/)usr/?$\")
        set(zsh_folder \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions\")
    else()
        set(zsh_folder \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/site-functions\")
    endif()
    if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr/local/?$\")
        set(fish_folder /etc/fish/completions)
    else()
        set(fish_folder \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d\")
    endif()
    file(INSTALL DESTINATION \"\${zsh_folder}\" TYPE FILE FILES \"${CMAKE_CURRENT_SOURCE_DIR}/_quillory\")
    file(INSTALL DESTINATION \"\${fish_folder}\" TYPE FILE FILES \"${CMAKE_CURRENT_SOURCE_DIR}/quillory.fish\")
" COMPONENT quillory)
