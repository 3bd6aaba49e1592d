tarnwell_bench(arrayed_run SOURCES arrayed_run.cpp LIBS equation-language)
