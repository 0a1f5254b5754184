HALT 2
STOP x
garbage
