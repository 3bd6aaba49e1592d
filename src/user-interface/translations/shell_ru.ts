<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>ProjectForm</name>
    <message><source>Model 1</source><translation>Модель 1</translation></message>
</context>
<context>
    <name>ProjectFile</name>
    <message><source>Save</source><translation>Сохранить</translation></message>
    <message><source>Open</source><translation>Открыть</translation></message>
    <message><source>Would you like to save changes to the current model?</source><translation>Сохранить изменения для текущей модели?</translation></message>
    <message><source>The file &quot;%1&quot; has other names (hard links). Saving makes it a new file, and those names keep the old content. Save anyway?</source><translation>У файла «%1» есть другие имена (жёсткие ссылки). При сохранении он станет новым файлом, а под теми именами останется прежнее содержимое. Всё равно сохранить?</translation></message>
    <message><source>Tarnwell file</source><translation>Файл формата Tarnwell</translation></message>
    <message><source>There are too many input files.&#13;
It was expected only one file.</source><translation>Слишком много входных файлов.&#13;
Ожидался только один файл.</translation></message>
    <message><source> Line %1, position %2.</source><translation> Строка %1, позиция %2.</translation></message>
    <message><source>Could not read the file &quot;%1&quot;: it is not a regular file.</source><translation>Не удалось прочитать файл «%1»: это не обычный файл.</translation></message>
    <message><source>The XML document holds a text, a name or a value too long to be read.</source><translation>Документ XML содержит текст, имя или значение, слишком длинные для чтения.</translation></message>
    <message><source>Not found node %1</source><translation>Не найден вид узла %1</translation></message>
    <message><source>The diagram &quot;%1&quot; has two nodes with the guid &quot;%2&quot;.</source><translation>В диаграмме «%1» два узла с идентификатором «%2».</translation></message>
    <message><source>The relation &quot;%1&quot; refers to the node &quot;%2&quot;, which the diagram &quot;%3&quot; does not hold before it.</source><translation>Связь «%1» ссылается на узел «%2», которого нет в диаграмме «%3» до этой связи.</translation></message>
    <message><source>Illegal relation %1 from the node &quot;%2&quot; (%3) to the node &quot;%4&quot; (%5).</source><translation>Недопустимая связь %1 от узла «%2» (%3) к узлу «%4» (%5).</translation></message>
    <message><source>Illegal relation %1 from the node &quot;%2&quot; (%3) to the node &quot;%4&quot; (%5): the node &quot;%6&quot; has one already.</source><translation>Недопустимая связь %1 от узла «%2» (%3) к узлу «%4» (%5): у узла «%6» такая связь уже есть.</translation></message>
    <message><source>An element has the identifier of its diagram &quot;%1&quot;.</source><translation>У элемента тот же идентификатор, что у его диаграммы «%1».</translation></message>
    <message><source>A position or a size is not a finite number.</source><translation>Положение или размер не является конечным числом.</translation></message>
    <message><source>A position or a size is too far out to be drawn.</source><translation>Положение или размер слишком велики для рисования.</translation></message>
    <message><source>The element: %1.</source><translation>Элемент: %1.</translation></message>
    <message><source>The element: %1 &quot;%2&quot;.</source><translation>Элемент: %1 «%2».</translation></message>
    <message><source>The value of &lt;%1&gt; must be a number.</source><translation>Значение &lt;%1&gt; должно быть числом.</translation></message>
    <message><source>The value of &lt;%1&gt; must be a whole number from -2147483648 to 2147483647.</source><translation>Значение &lt;%1&gt; должно быть целым числом от -2147483648 до 2147483647.</translation></message>
    <message><source>auxiliary</source><translation>вспомогательная переменная</translation></message>
    <message><source>stock</source><translation>накопитель</translation></message>
    <message><source>flow</source><translation>поток</translation></message>
    <message><source>rate</source><translation>темп</translation></message>
    <message><source>cloud</source><translation>граница</translation></message>
    <message><source>link</source><translation>связь</translation></message>
    <message><source>name label</source><translation>метка имени</translation></message>
    <message><source>polarity</source><translation>полярность</translation></message>
    <message><source>reference</source><translation>ссылка</translation></message>
    <message><source>reflection</source><translation>отражение</translation></message>
    <message><source>chart</source><translation>график</translation></message>
    <message><source>text</source><translation>текст</translation></message>
    <message><source>arrow</source><translation>стрелка</translation></message>
    <message><source>element</source><translation>элемент</translation></message>
    <message><source>The file goes on after the end of the project: an element is closed too early, or there is more than one top element.</source><translation>Файл продолжается после конца проекта: какой-то элемент закрыт слишком рано или верхних элементов больше одного.</translation></message>
    <message><source>An element ends with the end tag of another one: the element named first is not closed.</source><translation>Элемент завершается закрывающим тегом другого элемента: первый из названных элементов не закрыт.</translation></message>
    <message><source>The file ends before its elements are closed.</source><translation>Файл кончается раньше, чем закрыты его элементы.</translation></message>
    <message><source>The diagram cannot be read while the undo history holds steps of it or of its elements under other identifiers than the file gives them.</source><translation>Диаграмму нельзя прочитать, пока журнал отмены хранит шаги её самой или её элементов под другими идентификаторами, чем в файле.</translation></message>
    <message><source>The project file is empty.</source><translation>Файл проекта пуст.</translation></message>
    <message><source>The project file is not in the gzip format.</source><translation>Файл проекта не в формате gzip.</translation></message>
    <message><source>The project file is truncated.</source><translation>Файл проекта обрезан.</translation></message>
    <message><source>The project file is damaged.</source><translation>Файл проекта повреждён.</translation></message>
    <message><source>The project file is damaged: its checksum does not match.</source><translation>Файл проекта повреждён: его контрольная сумма не совпадает.</translation></message>
    <message><source>The project file is damaged: it holds data after its end.</source><translation>Файл проекта повреждён: после его конца есть данные.</translation></message>
    <message><source>The project file is too large.</source><translation>Файл проекта слишком велик.</translation></message>
</context>
<context>
    <name>ProjectMenu</name>
    <message><source>_File</source><translation>_Файл</translation></message>
    <message><source>_New</source><translation>Соз_дать</translation></message>
    <message><source>_Model</source><translation>_Модель</translation></message>
    <message><source>_Diagram</source><translation>_Диаграмму</translation></message>
    <message><source>_Open...</source><translation>_Открыть...</translation></message>
    <message><source>_Save</source><translation>_Сохранить</translation></message>
    <message><source>Save _As...</source><translation>Сохранить _как...</translation></message>
    <message><source>_Edit</source><translation>_Правка</translation></message>
    <message><source>_Undo</source><translation>_Отменить действие</translation></message>
    <message><source>_Redo</source><translation>_Повторить</translation></message>
    <message><source>Cu_t</source><translation>Вы_резать</translation></message>
    <message><source>_Copy</source><translation>_Копировать</translation></message>
    <message><source>_Paste</source><translation>_Вставить</translation></message>
    <message><source>_Delete</source><translation>_Удалить</translation></message>
    <message><source>Select _All</source><translation>Выбр_ать все</translation></message>
    <message><source>_View</source><translation>_Вид</translation></message>
    <message><source>Zoom _Out</source><translation>У_меньшить масштаб</translation></message>
    <message><source>Zoom _In</source><translation>У_величить масштаб</translation></message>
    <message><source>_Simulation</source><translation>_Имитация</translation></message>
    <message><source>Simulation Specs...</source><translation>Параметры моделирования...</translation></message>
    <message><source>Sta_rt</source><translation>_Запустить</translation></message>
    <message><source>S_top</source><translation>_Остановить</translation></message>
    <message><source>[DEBUG] _Generate...</source><translation>[DEBUG] _Сгенерировать...</translation></message>
    <message><source>[DEBUG] _Describe...</source><translation>[DEBUG] _Описать...</translation></message>
    <message><source>_Help</source><translation>_Справка</translation></message>
    <message><source>PDF Documentation</source><translation>Документация PDF</translation></message>
    <message><source>Send Feedback...</source><translation>Написать отзыв...</translation></message>
    <message><source>About Tarnwell</source><translation>О программе Tarnwell</translation></message>
</context>
<context>
    <name>ProjectSimulation</name>
    <message><source>The current simulation is not resolved.&#13;
Please check the equations!</source><translation>Текущую имитационную модель не удается разрешить.&#13;
Необходимо проверить уравнения!</translation></message>
    <message><source>The start time, stop time and time step must be finite numbers.</source><translation>Начальное время, конечное время и шаг интегрирования должны быть конечными числами.</translation></message>
    <message><source>The time step must be greater than zero.</source><translation>Шаг интегрирования должен быть больше нуля.</translation></message>
    <message><source>The stop time must not be less than the start time.</source><translation>Конечное время не должно быть меньше начального.</translation></message>
    <message><source>The time step is too small for the simulation interval.</source><translation>Шаг интегрирования слишком мал для интервала моделирования.</translation></message>
    <message><source>The run count must be at least 1.</source><translation>Число прогонов должно быть не меньше 1.</translation></message>
    <message><source>Input string was not in a correct format.</source><translation>Входная строка имела неверный формат.</translation></message>
    <message><source>Value was either too large or too small for an Int32.</source><translation>Значение было недопустимо малым или недопустимо большим для Int32.</translation></message>
</context>
<context>
    <name>ProjectToolBar</name>
    <message><source>New</source><translation>Создать</translation></message>
    <message><source>Open</source><translation>Открыть</translation></message>
    <message><source>Save All</source><translation>Сохранить все</translation></message>
    <message><source>Cut</source><translation>Вырезать</translation></message>
    <message><source>Copy</source><translation>Копировать</translation></message>
    <message><source>Paste</source><translation>Вставить</translation></message>
    <message><source>Delete</source><translation>Удалить</translation></message>
    <message><source>Undo</source><translation>Отменить действие</translation></message>
    <message><source>Redo</source><translation>Повторить</translation></message>
    <message><source>Zoom In</source><translation>Увеличить масштаб</translation></message>
    <message><source>Zoom Out</source><translation>Уменьшить масштаб</translation></message>
    <message><source>Print</source><translation>Печать</translation></message>
    <message><source>Feedback</source><translation>Написать отзыв</translation></message>
    <message><source>Start Simulation</source><translation>Запустить имитацию</translation></message>
    <message><source>Stop Simulation</source><translation>Остановить имитацию</translation></message>
</context>
<context>
    <name>QAbstractFileIconProvider</name>
    <message><extracomment>The type column of the file dialogs: Qt's own catalogue lacks these.</extracomment><source>Folder</source><translation>Папка</translation></message>
    <message><source>Drive</source><translation>Диск</translation></message>
</context>
<context>
    <name>ProjectHelp</name>
    <message><source>Tarnwell.pdf</source><translation>Tarnwell_ru.pdf</translation></message>
    <message><source>Legal Notices</source><translation>Правовая информация</translation></message>
    <message><source>The help file was not found: </source><translation>Файл справки не найден: </translation></message>
    <message><source>The file or link could not be opened: </source><translation>Не удалось открыть файл или ссылку: </translation></message>
</context>
</TS>
