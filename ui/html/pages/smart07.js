// shared page script
