// placeholder until the run time lands
namespace rt {}
