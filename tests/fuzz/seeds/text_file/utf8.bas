' café
x = 1
