namespace rt {}
