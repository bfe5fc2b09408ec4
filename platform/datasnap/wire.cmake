# The application-server protocol and the client connection, part of the datasnap library
# so the server speaks it with the same code.
target_sources(datasnap PRIVATE
    appserverproxy.cpp appserverproxy.h
    deskidentity.cpp deskidentity.h
    frame.cpp frame.h
    message.cpp message.h
    socketconnection.cpp socketconnection.h
    wire_error.cpp wire_error.h
    wire_wait.cpp wire_wait.h
)
target_link_libraries(datasnap PUBLIC Qt6::Network)
