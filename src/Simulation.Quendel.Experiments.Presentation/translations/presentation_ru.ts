<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>Presentation</name>
    <message>
        <source>Untitled</source>
        <translation>Без названия</translation>
    </message>
    <message>
        <source>Browse the CSV data</source>
        <translation>Просмотреть данные CSV</translation>
    </message>
    <message>
        <source>$TITLE / Run $RUN_INDEX of $RUN_COUNT</source>
        <translation>$TITLE / Прогон $RUN_INDEX из $RUN_COUNT</translation>
    </message>
    <message>
        <source>$LINK / Run $RUN_INDEX of $RUN_COUNT</source>
        <translation>$LINK / Прогон $RUN_INDEX из $RUN_COUNT</translation>
    </message>
    <message>
        <source>Time Series</source>
        <translation>Временной ряд</translation>
    </message>
    <message>
        <source>XY Chart</source>
        <translation>Диаграмма XY</translation>
    </message>
    <message>
        <source>Deviation Chart</source>
        <translation>Диаграмма отклонений</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>Last Value Table</source>
        <translation>Таблица последних значений</translation>
    </message>
    <message>
        <source>The Last Values</source>
        <translation>Последние значения</translation>
    </message>
    <message>
        <source>Last Value Statistics</source>
        <translation>Статистика последних значений</translation>
    </message>
    <message>
        <source>Histogram by Last Values</source>
        <translation>Гистограмма по последним значениям</translation>
    </message>
    <message>
        <source>It shows the Time Series chart(s).</source>
        <translation>Здесь показаны диаграммы временных рядов.</translation>
    </message>
    <message>
        <source>It shows the XY chart(s).</source>
        <translation>Здесь показаны диаграммы XY.</translation>
    </message>
    <message>
        <source>It shows the Deviation chart by rule 3-sigma.</source>
        <translation>Здесь показана диаграмма отклонений по правилу трёх сигм.</translation>
    </message>
    <message>
        <source>It shows the histogram by values collected in the final time points.</source>
        <translation>Здесь показана гистограмма значений, собранных в конечные моменты времени.</translation>
    </message>
    <message>
        <source>It shows the values in the final time point(s).</source>
        <translation>Здесь показаны значения в конечные моменты времени.</translation>
    </message>
    <message>
        <source>This section contains the CSV data with the simulation results.</source>
        <translation>Этот раздел содержит данные CSV с результатами моделирования.</translation>
    </message>
    <message>
        <source>This section contains the CSV data with the simulation results in final time points.</source>
        <translation>Этот раздел содержит данные CSV с результатами моделирования в конечные моменты времени.</translation>
    </message>
    <message>
        <source>This section displays the statistics summary collected in final time points.</source>
        <translation>Этот раздел показывает сводку статистики, собранной в конечные моменты времени.</translation>
    </message>
</context>
</TS>
